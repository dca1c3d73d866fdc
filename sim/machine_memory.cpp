#include "sim/machine_memory.h"

namespace velzor::sim {

MachineMemory::Page* MachineMemory::allocate(uint32_t index) {
  pages_[index] = std::make_unique<Page>();
  return pages_[index].get();
}

bool MachineMemory::operator==(const MachineMemory& other) const {
  static const Page kZeroPage{};
  for (uint32_t i = 0; i < kPages; ++i) {
    const Page& mine = pages_[i] ? *pages_[i] : kZeroPage;
    const Page& theirs = other.pages_[i] ? *other.pages_[i] : kZeroPage;
    if (&mine != &theirs && (mine.data != theirs.data || mine.tag != theirs.tag)) return false;
  }
  return true;
}

int MachineMemory::pagesInUse() const {
  int count = 0;
  for (const auto& page : pages_) count += page ? 1 : 0;
  return count;
}

}  // namespace velzor::sim
