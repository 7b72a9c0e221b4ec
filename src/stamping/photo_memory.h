#pragma once

namespace stampora {

// Photos of a run come at like sizes one after another: the memory one photo's buffers free
// serves the next instead of going back to the system and being faulted in again page by page.
// Call once, as a program starts, before its threads.
void KeepFreedMemoryForTheNextPhoto();

}  // namespace stampora
