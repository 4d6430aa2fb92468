#pragma once

namespace presenter {

// SDL wakes its window's thread from the other threads with an X event that
// it sends to the window over a connection of its own. When the window is
// destroyed before the X server has taken that event, the server answers
// with a BadWindow error, and Xlib's default handler ends the whole program
// with status 1: the end by Escape, its closing line and its message box
// are lost. From the first call on, that error is let pass; every other one
// goes to the handler that was there before. Without Xlib nothing changes.
void LetLateWakeUpsPass();

}  // namespace presenter
