#pragma once

class QWidget;

namespace dorvali {

class FormSection;

// Puts a widget at the right end of a section's header line ("Use it", a
// count); the header keeps its text on the left. The section needs a header.
void addHeaderAccessory(FormSection *section, QWidget *widget);

} // namespace dorvali
