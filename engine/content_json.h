#pragma once
// The JSON of content files (scenes, prefabs, records, sprite and sound definitions). Engine code
// only: game code never sees the parser.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// The value of a JSON text, exactly as nlohmann::json::parse(text) gives it, and the same
// nlohmann::json::exception where it throws one. A well-formed text is read in one quick pass
// straight into the value; anything that pass does not take whole (a fault, a number too large
// for 64 bits, nesting deeper than any content) goes to the library's parser, whose verdict and
// message stand. `Json` is nlohmann::json or DocJson (below).
template <class Json = nlohmann::json>
Json parseJsonText(const std::string& text);

// The value of a content file's text; ContentError "DISPLAY: not valid JSON: ..." when it cannot
// be parsed.
template <class Json = nlohmann::json>
Json parseContentJson(const std::string& text, const std::string& display);

// A content file's text; ContentError "DISPLAY: cannot read the file (...)" when it cannot be read.
std::string readContentFile(const std::string& file, const std::string& display);

// A content file's value; ContentError "DISPLAY: cannot read the file (...)" or "DISPLAY: not
// valid JSON: ..." when it cannot be read or parsed.
nlohmann::json readContentJson(const std::string& file, const std::string& display);

// The arenas' blocks, of kBlock bytes each, kept from one large document to the next instead of
// going back to the system and coming again as fresh pages for it to clear (a scene of a hundred
// thousand objects is a tree of about 130 MB: clearing its pages again at every load took a
// sixth of loading it). A kept block's pages are the system's to take back whenever it needs them.
class Blocks {
  public:
    static std::byte* take();
    static void give(std::byte* block) noexcept;
};

// A parsed document's objects, lists and their nodes come from one arena of its own and go with it:
// a scene of many thousand objects is millions of small pieces, which the general allocator would
// scatter over the heap and then free one by one (merging its free lists took a quarter of loading
// a large scene). The arena hands out memory only while it is the thread's current one, which is
// while a document is parsed.
//
// The only memory of such a tree that is not the arena's is that of its strings too long to be
// kept inside the string itself. The quick reader notes each of those as it puts it in the tree;
// a tree it read whole is then freed by freeing those strings alone, and the arena's blocks with
// everything else, instead of walking the whole tree (a walk over millions of nodes long gone
// cold). A tree anything else made or changed is freed piece by piece as usual, with its arena
// current again so that the arena's pieces go back into nothing.
class DocArena {
  public:
    static constexpr size_t kBlock = size_t{8} << 20;
    explicit DocArena(size_t firstBlock) : next_(std::clamp<size_t>(firstBlock, 4096, kBlock)) {}
    DocArena(const DocArena&) = delete;
    DocArena& operator=(const DocArena&) = delete;
    ~DocArena() {
        if (!walk_)
            for (std::string* s : longStrings_) std::destroy_at(s);
        for (std::byte* b : keptBlocks_) Blocks::give(b);
    }

    // A string of a tree made in this arena that holds memory of the heap: freed with the arena.
    void noteLongString(std::string* s) { longStrings_.push_back(s); }
    // Something made or changed a tree of this arena that the notes do not follow: its trees are
    // to be walked when they are freed.
    void mustWalk() { walk_ = true; }
    // Whether the trees made in this arena are freed with it, unwalked (the trees are then to be
    // left as they are, their destructors not run).
    bool freesTrees() const { return !walk_; }

    void* allocate(size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (bytes > kBlock / 4) {  // a list of many thousand values: a piece of its own
            largePieces_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
            return largePieces_.back().get();
        }
        if (static_cast<size_t>(end_ - at_) < bytes) grow(bytes);
        void* p = at_;
        at_ += bytes;
        return p;
    }

    // The trees made in the arena are all gone, left as freesTrees() says or freed: its memory is
    // handed out again from the start. The blocks stay, still warm in the cache for the next tree;
    // a large list's piece goes.
    void rewind() noexcept {
        if (!walk_)
            for (std::string* s : longStrings_) std::destroy_at(s);
        longStrings_.clear();
        walk_ = false;
        largePieces_.clear();
        used_ = 0;
        at_ = end_ = nullptr;
    }

    // The arena pieces are handed out from and given back to on this thread, for as long as the
    // scope lasts; none is the heap.
    class Scope {
      public:
        explicit Scope(DocArena* a) : previous_(current_) { current_ = a; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        DocArena* previous_;
    };
    static DocArena* current() { return current_; }

  private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    struct Span {
        std::byte* at;
        size_t size;
    };
    // The next block that holds `bytes`: one the arena has, after a rewind, or a new one. New blocks
    // double from the first one's size up to kBlock; the blocks of that size are kept for the next
    // large document.
    void grow(size_t bytes) {
        while (used_ < blocks_.size()) {
            const Span b = blocks_[used_++];
            if (b.size >= bytes) {
                at_ = b.at;
                end_ = b.at + b.size;
                return;
            }
        }
        // Room for the new block's entries first: a block is never made and then lost.
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 4);
        Span b{};
        if (next_ < kBlock) {
            b.size = std::max(next_, bytes);
            ownBlocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(b.size));
            b.at = ownBlocks_.back().get();
            next_ = std::min(next_ * 2, kBlock);
        } else {
            if (keptBlocks_.size() == keptBlocks_.capacity()) keptBlocks_.reserve(2 * keptBlocks_.size() + 4);
            b = {Blocks::take(), kBlock};
            keptBlocks_.push_back(b.at);
        }
        blocks_.push_back(b);
        used_ = blocks_.size();
        at_ = b.at;
        end_ = b.at + b.size;
    }
    static inline thread_local DocArena* current_ = nullptr;
    std::vector<Span> blocks_;                               // in the order they are handed out from
    size_t used_ = 0;                                        // how many of them are, or were
    std::vector<std::byte*> keptBlocks_;                     // of Blocks, given back to it
    std::vector<std::unique_ptr<std::byte[]>> ownBlocks_;    // the smaller first blocks
    std::vector<std::unique_ptr<std::byte[]>> largePieces_;  // large lists
    std::vector<std::string*> longStrings_;
    bool walk_ = false;
    std::byte* at_ = nullptr;
    std::byte* end_ = nullptr;
    size_t next_;
};

// The documents' allocator: the current arena's memory, the heap's where there is none. A
// document's tree is made and freed only with its arena current, so a piece never goes back to
// where it did not come from.
template <class T>
struct DocAllocator {
    using value_type = T;
    DocAllocator() = default;
    template <class U>
    DocAllocator(const DocAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
    T* allocate(size_t n) {
        if (DocArena* a = DocArena::current()) return static_cast<T*>(a->allocate(n * sizeof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (!DocArena::current()) std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const DocAllocator<U>&) const {
        return true;
    }
};

// A scene's, prefab's or record's tree: made in its document's arena (parse it with the arena's
// scope open) and freed with the same arena current.
using DocJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                     double, DocAllocator>;

// A document to be built as soon as it is read: parseContentJson's value and errors, but the items
// of the list at its key `key` (when it is an object and that key holds a list) are only checked,
// exactly as they would be read, and left in the text: the list is empty in the value, the items'
// texts in `items`, in order, each to be read by an ItemReader when it is built. A large scene is
// then never a tree of all its objects at once, which would leave the cache long before it is
// built. `items` is empty when the list was read into the value as usual (it is empty, or only the
// library's parser takes the text). The texts point into `text`.
DocJson parseContentJsonDeferring(const std::string& text, const std::string& display, std::string_view key,
                                  std::vector<std::string_view>& items);

// Reads the items parseContentJsonDeferring left in their text, one at a time, into an arena of its
// own whose memory the next item reuses while it is still in the cache.
class ItemReader {
  public:
    ItemReader() = default;
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;
    ~ItemReader() { release(); }  // NOLINT(bugprone-exception-escape): see release
    // The item's value, until the next read or the reader's end.
    const DocJson& read(std::string_view item);

  private:
    // An empty value is made without throwing.
    void release() noexcept;  // NOLINT(bugprone-exception-escape)
    DocArena arena_{size_t{64} << 10};
    DocJson tree_;
};

}  // namespace eng
