// What every fuzz target shares: a property check that stops the run, and the errors a reader may raise.
#pragma once

#include <cstdlib>

#include "platform/core/errors.hpp"

namespace fuzz {

// A broken property is a finding: stop where the fuzzer can see it.
inline void Check(bool condition) {
    if (!condition) std::abort();
}

// Runs a step that may refuse its input with one of the readers' documented error kinds; any
// other exception, a crash or a sanitizer report is a finding.
template <class F>
void Expected(F&& step) {
    try {
        step();
    } catch (const platform::FormatError&) {
    } catch (const platform::DuplicateKeyError&) {
    } catch (const platform::ArgumentOutOfRangeError&) {
    } catch (const platform::RuntimeError&) {
    }
}

}  // namespace fuzz
