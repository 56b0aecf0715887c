#pragma once

namespace velmoor::da::detail {

// Shows the wait cursor for its lifetime while the session's hourglass
// switch is on, through the busy indicator the views library installed.
// The layer itself draws nothing, so it links no GUI.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    // The indicator that showed the cursor: the one that must hide it, even
    // when another is installed meanwhile.
    bool (*shownBy_)(bool busy) = nullptr;
};

} // namespace velmoor::da::detail
