#pragma once

// One switch of a device function, such as its locate signal.
struct IsEnabledParam {
    bool on = false;
};
