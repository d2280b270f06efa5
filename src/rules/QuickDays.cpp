#include "rules/QuickDays.h"

#include "platform/Input.h"
#include "platform/Time.h"
#include "rules/SaveData.h"

namespace quick {

bool On() { return SaveData::quick != 0; }

float Pace() { return On() ? 2.0f : 1.0f; }

bool Tapped() { return On() && Input::AnyPressBegan(); }

Seq Wait(double seconds, bool* cut) {
    if (cut && *cut) co_return;
    if (!On()) {
        co_await WaitSeconds{seconds};
        co_return;
    }
    const double end = Time::time + seconds / Pace();
    // The tap that began this wait (a button's) does not end it.
    do {
        co_await NextFrame{};
        if (Tapped()) {
            if (cut) *cut = true;
            co_await NextFrame{};
            co_return;
        }
    } while (Time::time < end);
}

}  // namespace quick
