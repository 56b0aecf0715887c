// What a watched wait for a server came to: the engines' connects run
// inside a long call (velmoor/dataaccess/long_call.h) answer this.
#pragma once

namespace velmoor::da::detail {

enum class ServerAnswer {
    Answered, // the handshake ended, either way: the driver's own connect follows
    Stopped,  // the long call was cancelled
    TimedOut, // the server said nothing for the whole timeout
};

} // namespace velmoor::da::detail
