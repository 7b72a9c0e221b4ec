/*
 * Replaces five methods of a libjpeg object's memory manager so that its block arrays live in
 * blocks kept by the thread. A request only notes an array's size; realizing takes a block from
 * the thread's store and builds the row pointers, which access then hands out. Freeing the image
 * pool or destroying the object returns the blocks to the store. The store and the list of objects
 * belong to one thread, so an object must be installed, used and destroyed on the same thread.
 */
#include "stamping/codec/jpeg_reused_arrays.h"

#include "stamping/codec/huge_page_block.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace stampora {

namespace {

// A photo's three arrays, and one of a small region; with a band, the grown photo's three too.
constexpr size_t BlocksKept = 7;

// The blocks a thread keeps between photos.
class BlockStore {
  public:
    // Since the list is sorted, the first block that fits is also the smallest: of 10, 20 and 40
    // MB, a request for 15 takes the 20. The block still holds whatever its last user wrote.
    std::unique_ptr<HugePageBlock> Take(size_t size) {
        auto fits = std::find_if(free_.begin(), free_.end(),
                                 [size](const auto& block) { return block->Size() >= size; });
        if (fits != free_.end()) {
            auto block = std::move(*fits);
            free_.erase(fits);
            return block;
        }
        // Dropped before the new block is made, so that the two are not held at once.
        if (!free_.empty()) {
            free_.pop_back();  // the largest, too small: a larger one takes its place
        }
        return std::make_unique<HugePageBlock>(size);
    }

    void Give(std::unique_ptr<HugePageBlock> block) {
        free_.push_back(std::move(block));
        std::sort(free_.begin(), free_.end(),
                  [](const auto& a, const auto& b) { return a->Size() < b->Size(); });
        // Past the limit the smallest block goes, as it can serve the fewest requests.
        if (free_.size() > BlocksKept) {
            free_.erase(free_.begin());
        }
    }

  private:
    std::vector<std::unique_ptr<HugePageBlock>> free_;  // smallest first
};

struct ObjectArrays;

// A thread's store and the arrays of its live decompressors.
struct ThreadArrays {
    BlockStore Store;
    std::vector<std::unique_ptr<ObjectArrays>> Objects;
};

#ifdef __MINGW32__
// Held through a plain pointer, not a thread_local object: MinGW's thread_local objects are
// destroyed after their storage is freed (emutls), which crashed every Windows thread that had
// stamped losslessly as it ended. The thread gives it back with ReleaseThreadArrays.
ThreadArrays*& ThreadArraysPointer() {
    thread_local ThreadArrays* arrays = nullptr;
    return arrays;
}

ThreadArrays& TheThreadArrays() {
    ThreadArrays*& arrays = ThreadArraysPointer();
    if (arrays == nullptr) {
        arrays = new ThreadArrays;
    }
    return *arrays;
}
#else
// Destroyed with its thread, whichever thread it is.
ThreadArrays& TheThreadArrays() {
    thread_local ThreadArrays arrays;
    return arrays;
}
#endif

BlockStore& ThreadStore() {
    return TheThreadArrays().Store;
}

// What a jvirt_barray_ptr made here points to.
struct ReusedArray {
    JDIMENSION BlocksPerRow = 0;
    JDIMENSION Rows = 0;
    bool PreZero = false;
    // Null until the array is realized; RealizeArrays and AccessArray both test this.
    std::unique_ptr<HugePageBlock> Memory;
    std::vector<JBLOCKROW> RowPointers;
};

jvirt_barray_ptr Handle(ReusedArray* array) {
    return reinterpret_cast<jvirt_barray_ptr>(array);
}

ReusedArray& ArrayOf(jvirt_barray_ptr handle) {
    return *reinterpret_cast<ReusedArray*>(handle);
}

// The arrays of one decompressor, and the library's own methods they stand in front of.
struct ObjectArrays {
    j_common_ptr Object = nullptr;
    // A copy of the method table as it was before installation, through which the replacements
    // forward.
    jpeg_memory_mgr Library{};
    std::vector<std::unique_ptr<ReusedArray>> Arrays;
};

std::vector<std::unique_ptr<ObjectArrays>>& Objects() {
    return TheThreadArrays().Objects;
}

// The object must be in the calling thread's list: the search result is used without a test.
ObjectArrays& ArraysOf(j_common_ptr object) {
    auto& objects = Objects();
    return **std::find_if(objects.begin(), objects.end(),
                          [object](const auto& entry) { return entry->Object == object; });
}

[[noreturn]] void Fail(j_common_ptr object) {
    object->err->msg_code = JERR_BAD_VIRTUAL_ACCESS;
    (*object->err->error_exit)(object);
    throw std::logic_error("libjpeg's error handler returned");
}

jvirt_barray_ptr RequestArray(j_common_ptr object, int, boolean preZero, JDIMENSION blocksPerRow,
                              JDIMENSION rows, JDIMENSION) {
    // Held by pointer, so the handle given to libjpeg stays valid when the vector of arrays grows.
    auto array = std::make_unique<ReusedArray>();
    array->BlocksPerRow = blocksPerRow;
    array->Rows = rows;
    array->PreZero = preZero != FALSE;
    ArraysOf(object).Arrays.push_back(std::move(array));
    return Handle(ArraysOf(object).Arrays.back().get());
}

void RealizeArrays(j_common_ptr object) {
    ObjectArrays& arrays = ArraysOf(object);
    for (const auto& array : arrays.Arrays) {
        // Realizing can happen again after further requests; arrays that have memory keep it and
        // their contents.
        if (array->Memory) {
            continue;
        }
        const size_t rowBytes = size_t{array->BlocksPerRow} * sizeof(JBLOCK);
        // At least one byte, so that an empty array also counts as realized.
        array->Memory = ThreadStore().Take(std::max<size_t>(rowBytes * array->Rows, 1));
        if (array->PreZero) {
            std::memset(array->Memory->Data(), 0, rowBytes * array->Rows);
        }
        array->RowPointers.resize(array->Rows);
        for (JDIMENSION row = 0; row < array->Rows; ++row) {
            array->RowPointers[row] =
                reinterpret_cast<JBLOCKROW>(array->Memory->Data() + rowBytes * row);
        }
    }
    // Sample arrays are still requested from the library itself, so it must realize those.
    arrays.Library.realize_virt_arrays(object);
}

JBLOCKARRAY AccessArray(j_common_ptr object, jvirt_barray_ptr handle, JDIMENSION firstRow,
                        JDIMENSION rows, boolean) {
    ReusedArray& array = ArrayOf(handle);
    // Compared by subtraction because a sum could wrap: with 100 rows, asking for 20 from row 90
    // fails, as 20 exceeds the 10 left.
    if (!array.Memory || firstRow > array.Rows || rows > array.Rows - firstRow) {
        Fail(object);
    }
    return array.RowPointers.data() + firstRow;
}

void ReleaseArrays(ObjectArrays& arrays) {
    for (auto& array : arrays.Arrays) {
        if (array->Memory) {
            ThreadStore().Give(std::move(array->Memory));
        }
    }
    arrays.Arrays.clear();
}

void FreePool(j_common_ptr object, int pool) {
    ObjectArrays& arrays = ArraysOf(object);
    // Other pools pass straight through, leaving the arrays in place.
    if (pool == JPOOL_IMAGE) {
        ReleaseArrays(arrays);
    }
    arrays.Library.free_pool(object, pool);
}

void SelfDestruct(j_common_ptr object) {
    auto& objects = Objects();
    const auto entry = std::find_if(objects.begin(), objects.end(),
                                    [object](const auto& e) { return e->Object == object; });
    // Kept alive to the end of the function, since the library's own method is called from it.
    std::unique_ptr<ObjectArrays> arrays = std::move(*entry);
    objects.erase(entry);
    ReleaseArrays(*arrays);
    arrays->Library.self_destruct(object);
}

template <typename Info>
void InstallReusedArrays(Info& info) {
    auto arrays = std::make_unique<ObjectArrays>();
    arrays->Object = reinterpret_cast<j_common_ptr>(&info);
    // Must come before the assignments below, or the replacements would forward to themselves
    // without end.
    arrays->Library = *info.mem;
    info.mem->request_virt_barray = RequestArray;
    info.mem->realize_virt_arrays = RealizeArrays;
    info.mem->access_virt_barray = AccessArray;
    info.mem->free_pool = FreePool;
    info.mem->self_destruct = SelfDestruct;
    Objects().push_back(std::move(arrays));
}

}  // namespace

void UseReusedArrays(jpeg_decompress_struct& info) {
    InstallReusedArrays(info);
}

void UseReusedArrays(jpeg_compress_struct& info) {
    InstallReusedArrays(info);
}

void ReadReusedArrays(jpeg_compress_struct& info) {
    // Access needs only the handle, so this compressor is not listed and owns no arrays; the
    // object that does must keep them until the compressor has finished reading.
    info.mem->access_virt_barray = AccessArray;
}

void ReleaseThreadArrays() {
#ifdef __MINGW32__
    // The pointer is cleared as well, so a second call deletes nothing and later use starts a new
    // store.
    delete std::exchange(ThreadArraysPointer(), nullptr);
#endif
}

}  // namespace stampora
