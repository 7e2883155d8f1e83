#pragma once
// The one way the program waits for a server, another program or a file: a
// pause, a wait for a condition, and the turn a long server call gives the
// windows between its answers. On the window thread the windows are painted
// meanwhile but take no input (keys and clicks come after the wait). Each
// wait has its own bound, and once the program is asked to end (its main
// window's close, a stop signal, the application leaving its event loop) the
// wait running ends at once, and so does every later one, by throwing Ended.
#include "Errors.h"

#include <functional>

namespace waiting {

// A wait the program's end cut short: a quiet stop of the work that waited.
class Ended : public Abort {
public:
    const char* what() const noexcept override { return "The program is ending"; }
};

// Waits `ms` milliseconds.
void pause(int ms);

// Waits until `done()` holds, asking it every `pollMs`, at most `boundMs`
// milliseconds in all; false when the bound passed first.
bool until(const std::function<bool()>& done, int boundMs, int pollMs);

// Between two answers of a long server call (a backup streamed to this
// machine): the windows are painted.
void tick();

// The same for a long call the person may cancel: its progress window, modal,
// offers Cancel, and takes the only input (its modality keeps it from every
// other window).
void tickCancellable();

// The windows are painted now, no input taken, in the middle of work that
// does not wait (a status line changed); an end asked meanwhile ends the next
// wait.
void paint();

// The program is asked to end: the waits running end now and later ones at
// once, until goOn() (the end was refused: the program goes on).
void endRequested();
void goOn();
bool ending();

// True while a wait (or a tick) runs on the window thread: the program's end
// is then asked of the wait first, and the windows close after it.
bool active();

} // namespace waiting
