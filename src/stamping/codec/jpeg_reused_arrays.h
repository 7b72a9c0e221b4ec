#pragma once

#include "stamping/codec/jpeg_errors.h"

namespace stampora {

// Coefficient arrays in memory that each thread keeps from photo to photo. libjpeg would take a
// whole photo's arrays from fresh memory and give them back after it: tens of milliseconds of
// page faults a photo, and, kept by the allocator instead, a heap that splinters and grows with
// the number of photos. These arrays come from a few large blocks per thread that the next photo
// reuses, so a thread holds about one photo's coefficients, however long the run.
//
// Installed through libjpeg's own memory-manager methods, right after jpeg_create_decompress,
// on the object whose arrays are to be reused; the arrays go back to the thread's store when the
// object's image pool is freed or the object destroyed.
void UseReusedArrays(jpeg_decompress_struct& info);
// The same for a compressor whose own arrays are written whole (a picture grown by a band).
void UseReusedArrays(jpeg_compress_struct& info);

// A compressor that is handed such arrays (jpeg_write_coefficients) reads them through this.
void ReadReusedArrays(jpeg_compress_struct& info);

// Gives the calling thread's blocks back where the thread's end would not (Windows); a thread
// that stamps calls it before it ends. Its decompressors must be destroyed already.
void ReleaseThreadArrays();

// Releases the thread's blocks as the scope ends.
struct ThreadArraysRelease {
    ThreadArraysRelease() = default;
    ThreadArraysRelease(const ThreadArraysRelease&) = delete;
    ThreadArraysRelease& operator=(const ThreadArraysRelease&) = delete;
    ~ThreadArraysRelease() { ReleaseThreadArrays(); }
};

}  // namespace stampora
