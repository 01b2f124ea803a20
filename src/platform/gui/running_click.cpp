/*
 * Takes the shared flag only when it is free and disables the control; the destructor undoes both,
 * re-enabling only a control that was enabled.
 */
#include "platform/gui/running_click.h"

#include "platform/gui/control.h"

namespace tv {

TRunningClick::TRunningClick(bool& running, TControl& control)
    : fRunning(running), fControl(control), fAcquired(!running) {
    if (!fAcquired) return;
    fRunning = true;
    fWasEnabled = fControl.Enabled();
    fControl.SetEnabled(false);
}

TRunningClick::~TRunningClick() {
    if (!fAcquired) return;
    fRunning = false;
    if (fWasEnabled) fControl.SetEnabled(true);
}

}  // namespace tv
