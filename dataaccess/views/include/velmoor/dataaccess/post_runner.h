// How a data-aware view runs its post.
#pragma once

#include <functional>

namespace velmoor::da {

// Runs a view's post: the call that writes the user's edit to the data
// set. An application wraps it to watch the wait for the database (another
// session may hold the record) and let the user stop it; an Error of the
// post, or of the stop, comes out of it. Unset, the post runs at once.
using PostRunner = std::function<void(const std::function<void()> &post)>;

} // namespace velmoor::da
