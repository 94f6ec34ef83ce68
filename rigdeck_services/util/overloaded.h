#pragma once

// A visitor for std::visit made of several lambdas, one per alternative (or a generic one for
// the rest).
template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// Spelled out for clang before 17, which does not deduce aggregate bases by itself.
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;
