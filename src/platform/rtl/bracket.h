#pragma once
// A step run inside a bracket (an update, a lock, a kept position): the closing half runs also when
// the step raises, and the exception goes on to the caller.

namespace tv {

template <class Open, class Close, class Step>
void Bracketed(Open&& open, Close&& close, Step&& step) {
    open();
    try {
        step();
    } catch (...) {
        close();
        throw;
    }
    close();
}

}  // namespace tv
