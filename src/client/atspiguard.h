#pragma once

namespace omens {

// Qt 6.4's accessibility bridge ends the program on a Properties.GetAll request to any of its
// objects (it reads a second argument that GetAll does not have). Once the bridge is on the
// accessibility bus, its objects are put behind a guard that answers a Properties request
// short of its arguments with an error and hands everything else on unchanged. Call once, after
// the application object is made; without an accessibility bus it does nothing.
void guardAccessibilityBridge();

} // namespace omens
