#pragma once

// A visitor for std::visit made of several lambdas, one per alternative (or a generic one for
// the rest).
template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
