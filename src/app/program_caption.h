#pragma once

namespace app {

// The main window's caption, which other instances and the screen reader know it by.
inline constexpr char kCaption[] = "Pellamor";

}  // namespace app
