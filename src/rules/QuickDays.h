#pragma once
#include "platform/Sequence.h"

// Quick days, a setting kept with the sound levels. When it is on, a tap also ends the waits
// that only show something happening (the TV sliding in, the acting out, the wipes, the menu
// unfolding), and those waits run twice as fast. When it is off, every wait keeps its length.
namespace quick {

bool On();
// How many times faster pure animation runs: 2 with quick days on, else 1.
float Pace();
// Quick days are on and a tap began this frame.
bool Tapped();
// `seconds` of pure animation at the pace; with quick days on a tap ends it early. A wait
// cut short lets one more frame pass, so that its tap does not also answer what comes next.
// Waits that share `cut` end together: once one is cut, the others pass at once.
Seq Wait(double seconds, bool* cut = nullptr);

}  // namespace quick
