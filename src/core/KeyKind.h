#pragma once
#include <QHashFunctions>

namespace dorvali {

// The kind of a key press. `deleteKey` stands for Delete and Forward Delete
// (`delete` is reserved in C++).
enum class KeyKind { key, space, enter, deleteKey, modifier };

inline constexpr KeyKind allKeyKinds[] = {KeyKind::key, KeyKind::space, KeyKind::enter,
                                          KeyKind::deleteKey, KeyKind::modifier};

} // namespace dorvali
