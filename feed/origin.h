// Which web pages may read the feed. A browser names the page a request
// comes from in its Origin field; a page on this machine's own server
// (http://localhost or http://127.0.0.1, on any port) may read it, and so
// may each origin the player lists in [FEED] Origins=. Any other origin is
// refused, so that no page on the web can read the darts. A request
// without an Origin field comes from a program, not a page, and is served.
#pragma once

#include <cstddef>

namespace velmorastine {

// origin: the field's value, length bytes. allowed: the player's list,
// origins separated by commas or blanks, compared whole, ASCII letters in
// any case, a '/' at the end of either aside.
bool OriginAllowed(const char* origin, std::size_t length, const char* allowed);

}  // namespace velmorastine
