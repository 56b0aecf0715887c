#pragma once

namespace velmoor::da::detail {

// Shows the wait cursor for its lifetime while the session's hourglass
// switch is on and a GUI application runs.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool shown_ = false;
};

} // namespace velmoor::da::detail
