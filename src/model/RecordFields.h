#pragma once

#include <cstddef>

namespace vantrel {

// How many members a plain record (an aggregate) has, counted by the compiler: the most
// initialisers a brace initialisation of `T` accepts. Records whose fields are listed by hand
// elsewhere (equality, coding, cache keys) assert their count next to the lists, so a member
// added to the record and forgotten in a list fails to build instead of being dropped silently.
namespace recordfields {

// Converts to any member type; only ever named in unevaluated checks, so it has no definition.
struct AnyMember {
    template <typename T> operator T &() const &&noexcept;
};

template <typename T, typename... Members> constexpr std::size_t count()
{
    if constexpr (requires { T{Members{}..., AnyMember{}}; })
        return count<T, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

} // namespace recordfields

} // namespace vantrel
