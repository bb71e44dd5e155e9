#pragma once

namespace dorvali {

// Chooses how the toolkit reaches the display. Must run before the
// application object is made, since the toolkit reads these settings when it
// connects.
void prepareToolkitEnvironment();

} // namespace dorvali
