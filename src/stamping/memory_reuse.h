#pragma once

namespace stampora {

// Keeps the memory of one photo's large buffers (libjpeg's coefficient arrays among them) for the
// next photo instead of handing it back to the system: fresh memory costs page faults, tens of
// milliseconds a photo. A worker then holds at most one photo's worth, which it reuses. Call once
// as a front end starts, before its workers do.
void KeepFreedMemoryForReuse();

}  // namespace stampora
