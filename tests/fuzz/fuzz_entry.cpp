// libFuzzer's entry for one target, named when the target is built (VELZOR_FUZZ_TARGET).
#include "tests/fuzz/fuzz_targets.h"

namespace {
constexpr velzor::fuzz::FuzzInput kTarget = velzor::fuzz::targetNamed(VELZOR_FUZZ_TARGET);
static_assert(kTarget != nullptr, "no fuzz target of that name in tests/fuzz/fuzz_targets.h");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kTarget(data, size); }
