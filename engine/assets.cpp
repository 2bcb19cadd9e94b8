#include "engine/assets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/content_file.h"
#include "engine/content_json.h"
#include "engine/loader.h"
#include "engine/persist/atomic_file.h"

namespace eng {

using json = nlohmann::json;

namespace {

struct Reader {
    std::string display;
    [[noreturn]] void fail(const std::string& path, const std::string& msg) const {
        throw ContentError(display + ": " + path + ": " + msg);
    }
    // The value at `key`, looked up once (no key string is made for it, nor its length measured at
    // each step of the search), or null.
    static const json* member(const json& o, std::string_view key) {
        const auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }
    float num(const json& o, const char* key, float def, const std::string& path) const {
        const json* v = member(o, key);
        if (!v) return def;
        if (!v->is_number()) fail(path + "/" + key, "expected a number");
        return v->get<float>();
    }
    std::string str(const json& o, const char* key, const std::string& path) const {
        const json* v = member(o, key);
        if (!v) return {};
        if (!v->is_string()) fail(path + "/" + key, "expected a string");
        return v->get<std::string>();
    }
    Vec2 vec(const json& o, const char* key, Vec2 def, const std::string& path) const {
        const json* at = member(o, key);
        if (!at) return def;
        const json& v = *at;
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            fail(path + "/" + key, "expected [w, h]");
        return {v[0].get<float>(), v[1].get<float>()};
    }
    Color color(const json& o, const char* key, Color def, const std::string& path) const {
        const json* v = member(o, key);
        if (!v) return def;
        Color c;
        if (v->is_string() && parseHexColor(v->get_ref<const std::string&>(), c)) return c;
        fail(path + "/" + key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    void onlyKeys(const json& o, std::initializer_list<std::string_view> keys,
                  const std::string& path) const {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(keys.begin(), keys.end(), std::string_view(it.key())) == keys.end())
                fail(path + "/" + it.key(), "unknown key '" + it.key() + "'");
    }
};

// A length attribute in user units: "512", "512px", "512.5". Percentages and physical units mean
// nothing to a drawing made for pixels.
bool svgLength(const char* text, float& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    // Written as !(v > 0) so that NaN is refused along with zero and negatives. out is left alone
    // on failure.
    if (end == text || !(v > 0) || !std::isfinite(v)) return false;
    const std::string unit(end);
    if (!unit.empty() && unit != "px") return false;
    out = v;
    return true;
}

}  // namespace

namespace {

// The size of a parsed document's root, or false with `error` set.
bool rootDesignSize(const pugi::xml_node& root, Vec2& size, std::string& error) {
    // An empty document has a null root, whose name is empty, so it is refused here as well.
    if (std::string(root.name()) != "svg") {
        error = "not an SVG document (its root is <" + std::string(root.name()) + ">)";
        return false;
    }
    float w = 0, h = 0;
    // Both lengths must be usable: width="64" with height="50%" falls through to the viewBox.
    if (svgLength(root.attribute("width").value(), w) && svgLength(root.attribute("height").value(), h)) {
        size = {w, h};
        return true;
    }
    std::istringstream vb(root.attribute("viewBox").value());
    std::string token;
    std::vector<float> nums;
    // Numbers may be parted by spaces, commas or both. "0,0,64,32" arrives as one token, becomes
    // "0 0 64 32" and yields four numbers, so the size is 64 by 32.
    while (vb >> token) {
        for (char& c : token)
            if (c == ',') c = ' ';
        std::istringstream part(token);
        float v;
        while (part >> v) nums.push_back(v);
    }
    if (nums.size() == 4 && nums[2] > 0 && nums[3] > 0) {
        size = {nums[2], nums[3]};
        return true;
    }
    error = "the SVG names no size (width and height in px, or a viewBox)";
    return false;
}

// Structure is all the loader checks, so the parser skips what it would only throw away (text,
// comments, entity decoding). Attribute values still come through as written.
constexpr unsigned kSvgParse = pugi::parse_minimal;

bool parsed(const pugi::xml_parse_result& res, std::string& error) {
    if (!res) {
        error = std::string("not an SVG document (") + res.description() + ")";
        return false;
    }
    return true;
}

bool parseSvg(const std::string& text, pugi::xml_document& doc, std::string& error) {
    return parsed(doc.load_buffer(text.data(), text.size(), kSvgParse), error);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The prepared form written straight from the file's text: the root's start tag is rewritten
// (each attribute as ` name="value"`, the size attributes dropped, viewBox and aspect added) and
// the rest of the document follows as it stands. `at` is where the parser found the root's name.
// False when the text around `at` is not what the parser saw; the caller then prints the tree.
bool rewriteRootTag(const std::string& text, size_t at, Vec2 size, bool hasViewBox, std::string& out) {
    // The parser points at the name, so the '<' stands one character earlier, and at + 3 is the
    // first character after "svg".
    if (at < 1 || text.compare(at - 1, 4, "<svg") != 0) return false;
    std::string tag = "<svg";
    size_t i = at + 3;
    for (;;) {
        const size_t before = i;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size()) return false;
        // i stays on the closing '>' or '/', and the rest of the text is copied from there, so a
        // self-closing root keeps its "/>".
        if (text[i] == '>' || text[i] == '/') break;
        // Something must part the name from the first attribute and each attribute from the next,
        // so a root such as <svgx> or a="1"b="2" is left to the parser's own printer.
        if (i == before) return false;
        const size_t nameFrom = i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/')
            ++i;
        const std::string name = text.substr(nameFrom, i - nameFrom);
        while (i < text.size() && isSpace(text[i])) ++i;
        if (name.empty() || i >= text.size() || text[i] != '=') return false;
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
        const char quote = text[i++];
        // Looks for the same quote that opened the value, so a '>' or the other kind of quote
        // inside it does not end it.
        const size_t valueTo = text.find(quote, i);
        if (valueTo == std::string::npos) return false;
        if (name != "width" && name != "height" && name != "preserveAspectRatio") {
            tag += ' ' + name + "=\"";
            // Values are put back in double quotes, so a double quote from a single-quoted value
            // has to be escaped. Entities already in the text are copied as written and not
            // escaped twice.
            for (size_t k = i; k < valueTo; ++k)
                tag += text[k] == '"' ? std::string("&quot;") : std::string(1, text[k]);
            tag += '"';
        }
        i = valueTo + 1;
    }
    // Without a viewBox the size came from width and height, which were dropped above, so it is
    // kept here: a 64 by 32 drawing gets viewBox="0 0 64 32".
    if (!hasViewBox) {
        char vb[96];
        std::snprintf(vb, sizeof vb, " viewBox=\"0 0 %g %g\"", static_cast<double>(size.x),
                      static_cast<double>(size.y));
        tag += vb;
    }
    tag += " preserveAspectRatio=\"none\"";
    out.clear();
    out.reserve(tag.size() + text.size() - i);
    out += tag;
    // Copies from the end of the root's attributes on. Whatever stood before the root, such as an
    // XML declaration, is left out, so the result begins with "<svg" as svgAtSize needs. The
    // string <svg width="64" height="32"><g/></svg> becomes <svg viewBox="0 0 64 32"
    // preserveAspectRatio="none"><g/></svg>.
    out.append(text, i, std::string::npos);
    return true;
}

}  // namespace

bool svgDesignSize(const std::string& text, Vec2& size, std::string& error) {
    pugi::xml_document doc;
    return parseSvg(text, doc, error) && rootDesignSize(doc.document_element(), size, error);
}

namespace {

// prepareSvg with a document of the caller's, reused from one drawing to the next.
bool prepareSvgWith(pugi::xml_document& doc, const std::string& text, Vec2& size, std::string& out,
                    std::string& error) {
    if (!parseSvg(text, doc, error)) return false;
    pugi::xml_node root = doc.document_element();
    if (!rootDesignSize(root, size, error)) return false;
    // The rasteriser keeps a drawing's aspect; sprites are stretched to their box like every other
    // sprite, so the root gets a viewBox of its design size, no aspect to keep, and the size to
    // draw at in front of everything else (see svgAtSize).
    const bool hasViewBox = static_cast<bool>(root.attribute("viewBox"));
    const ptrdiff_t at = root.offset_debug();
    if (at > 0 && rewriteRootTag(text, static_cast<size_t>(at), size, hasViewBox, out)) return true;
    // Printing needs the values decoded, or every escape would be written twice.
    if (!doc.load_buffer(text.data(), text.size())) {
        error = "not an SVG document";
        return false;
    }
    root = doc.document_element();
    if (!hasViewBox) {
        char vb[96];
        std::snprintf(vb, sizeof vb, "0 0 %g %g", static_cast<double>(size.x), static_cast<double>(size.y));
        root.append_attribute("viewBox") = vb;
    }
    root.remove_attribute("width");
    root.remove_attribute("height");
    root.remove_attribute("preserveAspectRatio");
    root.append_attribute("preserveAspectRatio") = "none";
    std::ostringstream o;
    root.print(o, "", pugi::format_raw);
    out = o.str();
    if (out.compare(0, 4, "<svg") != 0) {
        error = "not an SVG document";
        return false;
    }
    return true;
}

// The same check without the kept form: the text is parsed where it lies (and left unusable).
bool checkSvgInPlace(pugi::xml_document& doc, std::string& text, Vec2& size, std::string& error) {
    return parsed(doc.load_buffer_inplace(text.data(), text.size(), kSvgParse), error) &&
           rootDesignSize(doc.document_element(), size, error);
}

}  // namespace

bool prepareSvg(const std::string& text, Vec2& size, std::string& out, std::string& error) {
    pugi::xml_document doc;
    return prepareSvgWith(doc, text, size, out, error);
}

// prepared must come from prepareSvg: its first four characters, "<svg", are replaced by the same
// tag name with the size behind it. At 128 by 64 the result starts <svg width="128" height="64"
// and the prepared attributes follow.
std::string svgAtSize(const std::string& prepared, int width, int height) {
    return "<svg width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"" +
           prepared.substr(4);
}

// Gives a document that draws just the rows from top to top + rows of the picture svgAtSize would
// draw at width by height, so a tall drawing can be done in pieces. It narrows the viewBox to that
// strip. An empty string means the input was unusable: no viewBox found in the root tag, bad
// numbers in it, or a height or rows not above 0.
std::string svgBandAtSize(const std::string& prepared, int width, int height, int top, int rows) {
    const size_t tagEnd = prepared.find('>');
    const size_t at = prepared.find(" viewBox=\"");
    if (tagEnd == std::string::npos || at == std::string::npos || at > tagEnd || height <= 0 || rows <= 0)
        return {};
    // 10 is the length of the text searched for, from its leading space to the opening quote, so
    // from is the first character of the value and to is its closing quote.
    const size_t from = at + 10, to = prepared.find('"', from);
    if (to == std::string::npos || to > tagEnd) return {};
    std::string value = prepared.substr(from, to - from);
    for (char& c : value)
        if (c == ',') c = ' ';
    std::istringstream in(value);
    double vx = 0, vy = 0, vw = 0, vh = 0;
    if (!(in >> vx >> vy >> vw >> vh) || !(vw > 0) || !(vh > 0)) return {};
    // The scale of the whole picture, moved up by the rows above the band.
    const double unitsPerRow = vh / height;
    char box[128];
    // For a viewBox of 0 0 64 32 drawn 64 rows high, a row is 0.5 units; a band of 8 rows from row
    // 16 gets the box 0 8 64 4. The width is not cut, so x and w pass through.
    std::snprintf(box, sizeof box, "%.9g %.9g %.9g %.9g", vx, vy + top * unitsPerRow, vw, rows * unitsPerRow);
    // Put together from the new size, the root tag up to the viewBox value, the strip's box, and
    // everything from the value's closing quote on.
    return "<svg width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(rows) + "\"" +
           prepared.substr(4, from - 4) + box + prepared.substr(to);
}

// The SVG drawings of the sprite definitions, read and checked whole on helper threads while the
// loader goes on: reading and parsing a few hundred files is most of a start-up otherwise.
struct Assets::DrawingReads {
    // The helpers start as soon as sprites.json is parsed, on every definition that names an svg
    // shape and a file, while the loader checks the definitions one by one. A job counts only once
    // the loader has taken it, at the point of its definition where the drawing was always queued:
    // a drawing of a definition after a refused one is never reported, as when each was read in its
    // turn. A helper reads only its job's file and writes only what it found; the sprite is given
    // it once every helper is done (apply), and only when nothing failed.
    struct Job {
        std::string name;  // the definition's name
        std::string file;  // the drawing, below the content folder
        // Set by the loader when it takes the job.
        bool taken = false;
        Sprite* sprite = nullptr;
        bool sized = false;  // the definition names its own size
        std::string path;    // the definition's JSON path
        // Set by the reader.
        std::string error;  // what is wrong with its file
        Vec2 design;
        std::shared_ptr<const std::string> text;  // when kept
    };
    std::string dir;
    bool keep = true;
    std::vector<Job> jobs;  // in the order of sprites.json; none added once the helpers start
    size_t takenCount = 0;  // jobs[0, takenCount) are taken
    std::atomic<size_t> next{0};
    std::atomic<size_t> limit{0};  // jobs from here on are not read
    std::vector<std::thread> helpers;

    ~DrawingReads() {
        limit = 0;  // whatever is left is not wanted any more
        finish();
    }

    // The job of the definition `name`, the next in sprites.json order to be queued.
    Job& take(const std::string& name, Sprite* sprite, bool sized, const std::string& path) {
        Job& job = jobs.at(takenCount);
        if (job.name != name) throw std::logic_error("sprites.json: drawing jobs out of order at " + path);
        ++takenCount;
        job.taken = true;
        job.sprite = sprite;
        job.sized = sized;
        job.path = path;
        return job;
    }
    // The definitions checked so far end here: nothing past the jobs taken is read.
    void stopAtTaken() { limit = std::min(limit.load(), takenCount); }

    void read(Job& job, pugi::xml_document& doc) const {
        std::string file;
        if (!resolveContentFile(dir, job.file, file, job.error)) return;
        FileReadResult r = ReadFileLimited(file, 8u << 20);
        if (r.status != FileReadResult::Ok) {
            const std::string why = file + ": " + r.error;
            job.error = "cannot read " + job.file + " (" + why.substr(why.rfind(": ") + 2) + ")";
            return;
        }
        std::string error;
        if (keep) {
            auto text = std::make_shared<std::string>();
            if (!prepareSvgWith(doc, r.data, job.design, *text, error)) {
                job.error = job.file + ": " + error;
                return;
            }
            job.text = std::move(text);
        } else if (!checkSvgInPlace(doc, r.data, job.design, error)) {
            job.error = job.file + ": " + error;
            return;
        }
    }

    // What is wrong with a taken job's drawing, once read; empty when nothing is.
    static std::string errorOf(const Job& job) {
        // A size of the definition's own was checked with the definition.
        if (job.error.empty() && !job.sized && (job.design.x > 8192 || job.design.y > 8192))
            return job.file + ": larger than 8192 pixels";
        return job.error;
    }

    void apply() {
        for (Job& job : jobs) {
            if (!job.taken) continue;
            if (!job.sized) job.sprite->size = job.design;
            job.sprite->svg = std::move(job.text);
        }
    }

    void work() {
        pugi::xml_document doc;
        for (size_t i = next++; i < limit.load(); i = next++) read(jobs[i], doc);
    }

    void start() {
        limit = jobs.size();
        // A few helpers beside the loader; too few drawings are not worth a thread. With a game's
        // few hundred drawings a start ends sooner with four than with three, and no sooner with
        // more.
        constexpr size_t kMaxHelpers = 4, kDrawingsPerHelper = 24;
        const unsigned cores = std::thread::hardware_concurrency();
        const size_t n = std::min(
            {kMaxHelpers, cores > 1 ? size_t{cores} - 1 : size_t{0}, jobs.size() / kDrawingsPerHelper});
        for (size_t i = 0; i < n; ++i) {
            try {
                helpers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // no thread to be had: the loader reads the rest itself
            }
        }
    }

    // Reads what no helper has taken, waits for the helpers, and throws for the first drawing of
    // sprites.json that failed.
    void finish() {
        work();
        for (std::thread& t : helpers) t.join();
        helpers.clear();
    }
    void throwFirstError() const {
        for (const Job& job : jobs)
            if (job.taken)
                if (const std::string error = errorOf(job); !error.empty())
                    throw ContentError("content/sprites.json: " + job.path + "/file: " + error);
    }
};

Assets::Assets() = default;

Assets::~Assets() {
    reading_.reset();  // waits for the helpers
}

void Assets::load(const std::string& contentDir, bool keepDrawings) {
    beginLoad(contentDir, keepDrawings);
    finishLoad();
}

void Assets::finishLoad() {
    if (!reading_) return;
    const std::unique_ptr<DrawingReads> reads = std::move(reading_);
    reads->finish();
    reads->throwFirstError();
    reads->apply();
}

void Assets::beginLoad(const std::string& contentDir, bool keepDrawings,
                       const std::function<void()>& helpersStarted) {
    finishLoad();
    dir_ = contentDir;
    reading_ = std::make_unique<DrawingReads>();
    reading_->dir = contentDir;
    reading_->keep = keepDrawings;
    // A drawing that fails is reported before anything wrong later in the definitions, as when
    // each was read in its turn.
    auto firstDrawingError = [this] {
        const std::unique_ptr<DrawingReads> reads = std::move(reading_);
        reads->stopAtTaken();
        reads->finish();
        reads->throwFirstError();
    };
    try {
        loadSprites(helpersStarted);  // starts the helpers
    } catch (const ContentError&) {
        firstDrawingError();
        throw;
    }
    reading_->stopAtTaken();  // every definition is checked: a job not taken is no drawing
    try {
        loadSounds();
    } catch (const ContentError&) {
        firstDrawingError();
        throw;
    }
}

void Assets::loadSprites(const std::function<void()>& helpersStarted) {
    const std::string& contentDir = dir_;
    namespace fs = std::filesystem;
    const std::string spritesFile = contentDir + "/sprites.json";
    if (fs::exists(spritesFile)) {
        Reader r{"content/sprites.json"};
        const json j = readContentJson(spritesFile, r.display);
        if (!j.is_object()) r.fail("/", "expected an object of sprite definitions");
        // The drawings an svg definition names are read beside the checks of the definitions.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "comment" || !it->is_object()) continue;
            const json* shape = Reader::member(*it, "shape");
            const json* file = Reader::member(*it, "file");
            if (shape && shape->is_string() && shape->get_ref<const std::string&>() == "svg" && file &&
                file->is_string() && !file->get_ref<const std::string&>().empty()) {
                DrawingReads::Job& job = reading_->jobs.emplace_back();
                job.name = it.key();
                job.file = file->get<std::string>();
            }
        }
        reading_->start();
        if (helpersStarted) helpersStarted();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string path = "/" + it.key();
            const json& d = *it;
            if (it.key() == "comment") continue;
            if (!d.is_object()) r.fail(path, "expected a sprite definition object");
            r.onlyKeys(d,
                       {"shape", "size", "pixelsPerUnit", "fill", "outline", "outlineWidth", "cornerRadius",
                        "text", "fontSize", "textColor", "file", "detail"},
                       path);
            auto s = std::make_unique<Sprite>();
            s->name = it.key();
            const std::string shape = d.contains("shape") ? r.str(d, "shape", path) : "rect";
            if (shape == "rect")
                s->shape = Sprite::Shape::Rect;
            else if (shape == "roundrect")
                s->shape = Sprite::Shape::RoundRect;
            else if (shape == "circle")
                s->shape = Sprite::Shape::Circle;
            else if (shape == "triangle")
                s->shape = Sprite::Shape::Triangle;
            else if (shape == "text")
                s->shape = Sprite::Shape::Text;
            else if (shape == "file")
                s->shape = Sprite::Shape::File;
            else if (shape == "svg")
                s->shape = Sprite::Shape::Svg;
            else
                r.fail(path + "/shape",
                       "unknown shape '" + shape + "' (rect, roundrect, circle, triangle, text, file, svg)");
            s->size = r.vec(d, "size", s->size, path);
            if (s->size.x <= 0 || s->size.y <= 0 || s->size.x > 8192 || s->size.y > 8192)
                r.fail(path + "/size", "a size between 1 and 8192 pixels");
            s->pixelsPerUnit = r.num(d, "pixelsPerUnit", s->pixelsPerUnit, path);
            if (s->pixelsPerUnit <= 0) r.fail(path + "/pixelsPerUnit", "must be above 0");
            s->fill = r.color(d, "fill", s->fill, path);
            s->outline = r.color(d, "outline", s->outline, path);
            s->outlineWidth = r.num(d, "outlineWidth", 0, path);
            s->cornerRadius = r.num(d, "cornerRadius", 0, path);
            s->text = r.str(d, "text", path);
            s->fontSize = r.num(d, "fontSize", s->fontSize, path);
            s->textColor = r.color(d, "textColor", s->textColor, path);
            s->file = r.str(d, "file", path);
            if (s->shape == Sprite::Shape::File && s->file.empty())
                r.fail(path, "a file sprite needs 'file'");
            if (s->shape == Sprite::Shape::Svg) {
                // Read at load (DrawingReads), so a missing or broken drawing stops the game at
                // start-up with its name, and a headless run knows every size without rasterising.
                if (s->file.empty()) r.fail(path, "an svg sprite needs 'file'");
                reading_->take(it.key(), s.get(), d.contains("size"), path);
                s->detail = r.num(d, "detail", 1, path);
                if (!(s->detail >= 0.1f && s->detail <= 1)) r.fail(path + "/detail", "between 0.1 and 1");
            }
            addSprite(std::move(s));
        }
    }
}

void Assets::loadSounds() {
    const std::string& contentDir = dir_;
    namespace fs = std::filesystem;
    const std::string soundsFile = contentDir + "/sounds.json";
    if (fs::exists(soundsFile)) {
        Reader r{"content/sounds.json"};
        struct PendingLayer {
            AudioClip* owner;
            std::string name;
            float delay, gain;
            std::string path;
        };
        std::vector<PendingLayer> pendingLayers;
        const json j = readContentJson(soundsFile, r.display);
        if (!j.is_object()) r.fail("/", "expected an object of sound definitions");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string path = "/" + it.key();
            const json& d = *it;
            if (it.key() == "comment") continue;
            if (!d.is_object()) r.fail(path, "expected a sound definition object");
            r.onlyKeys(d,
                       {"wave", "frequency", "frequencyEnd", "duration", "volume", "attack", "decay",
                        "sustain", "release", "notes", "file", "lowpass", "highpass", "vibrato", "layers"},
                       path);
            auto c = std::make_unique<AudioClip>();
            c->name = it.key();
            c->contentDir = contentDir;
            const std::string wave =
                d.contains("wave") ? r.str(d, "wave", path) : (d.contains("file") ? "file" : "sine");
            if (wave == "sine")
                c->wave = AudioClip::Wave::Sine;
            else if (wave == "square")
                c->wave = AudioClip::Wave::Square;
            else if (wave == "saw")
                c->wave = AudioClip::Wave::Saw;
            else if (wave == "triangle")
                c->wave = AudioClip::Wave::Triangle;
            else if (wave == "noise")
                c->wave = AudioClip::Wave::Noise;
            else if (wave == "file")
                c->wave = AudioClip::Wave::File;
            else if (wave == "mix")
                c->wave = AudioClip::Wave::Mix;
            else
                r.fail(path + "/wave",
                       "unknown wave '" + wave + "' (sine, square, saw, triangle, noise, file, mix)");
            c->lowpass = r.num(d, "lowpass", 0, path);
            c->highpass = r.num(d, "highpass", 0, path);
            if (!(c->lowpass >= 0 && c->lowpass <= 20000))
                r.fail(path + "/lowpass", "between 0 and 20000 Hz");
            if (!(c->highpass >= 0 && c->highpass <= 20000))
                r.fail(path + "/highpass", "between 0 and 20000 Hz");
            if (d.contains("vibrato")) {
                const Vec2 v = r.vec(d, "vibrato", {}, path);
                if (!(v.x >= 0 && v.x <= 100 && v.y >= 0 && v.y <= 1))
                    r.fail(path + "/vibrato", "[rate 0..100 Hz, depth 0..1]");
                c->vibratoRate = v.x;
                c->vibratoDepth = v.y;
            }
            if (d.contains("layers")) {
                const json& l = d["layers"];
                if (!l.is_array()) r.fail(path + "/layers", "expected a list of [clip, delay seconds, gain]");
                for (size_t i = 0; i < l.size(); ++i) {
                    const std::string lp = path + "/layers/" + std::to_string(i);
                    if (!l[i].is_array() || l[i].size() < 2 || l[i].size() > 3 || !l[i][0].is_string() ||
                        !l[i][1].is_number() || (l[i].size() == 3 && !l[i][2].is_number()))
                        r.fail(lp, "expected [clip, delay seconds, gain]");
                    const float delay = l[i][1].get<float>();
                    const float gain = l[i].size() == 3 ? l[i][2].get<float>() : 1.0f;
                    if (!(delay >= 0 && delay <= 600)) r.fail(lp, "a delay between 0 and 600 seconds");
                    if (!(gain >= 0 && gain <= 4)) r.fail(lp, "a gain between 0 and 4");
                    pendingLayers.push_back({c.get(), l[i][0].get<std::string>(), delay, gain, lp});
                }
            }
            if (c->wave == AudioClip::Wave::Mix && !d.contains("layers"))
                r.fail(path, "a mix needs 'layers'");
            c->frequency = r.num(d, "frequency", c->frequency, path);
            c->frequencyEnd = r.num(d, "frequencyEnd", 0, path);
            c->duration = r.num(d, "duration", c->duration, path);
            if (c->duration < 0 || c->duration > 600) r.fail(path + "/duration", "between 0 and 600 seconds");
            c->volume = r.num(d, "volume", c->volume, path);
            c->attack = r.num(d, "attack", c->attack, path);
            c->decay = r.num(d, "decay", c->decay, path);
            c->sustain = r.num(d, "sustain", c->sustain, path);
            c->release = r.num(d, "release", c->release, path);
            c->file = r.str(d, "file", path);
            if (c->wave == AudioClip::Wave::File && c->file.empty())
                r.fail(path, "a file sound needs 'file'");
            if (d.contains("notes")) {
                const json& n = d["notes"];
                if (!n.is_array()) r.fail(path + "/notes", "expected a list of [frequency, seconds]");
                for (size_t i = 0; i < n.size(); ++i) {
                    if (!n[i].is_array() || n[i].size() != 2 || !n[i][0].is_number() || !n[i][1].is_number())
                        r.fail(path + "/notes/" + std::to_string(i), "expected [frequency, seconds]");
                    c->notes.push_back({n[i][0].get<float>(), n[i][1].get<float>()});
                }
            }
            addClip(std::move(c));
        }
        // Layers name other clips, in any order of the file; a clip that reaches itself would
        // never finish mixing.
        for (const PendingLayer& p : pendingLayers) {
            const AudioClip* layer = clip(p.name);
            if (!layer) r.fail(p.path, "no sound named '" + p.name + "'");
            p.owner->layers.push_back({layer, p.delay, p.gain});
        }
        for (const auto& entry : clips_) {
            // Named, not bound: clang 14 does not let a lambda capture a structured binding.
            const std::string& name = entry.first;
            std::vector<const AudioClip*> stack{entry.second.get()};
            std::function<void(const AudioClip*)> visit = [&](const AudioClip* at) {
                for (const auto& l : at->layers) {
                    if (std::find(stack.begin(), stack.end(), l.clip) != stack.end())
                        r.fail("/" + name + "/layers", "the layers lead back to '" + l.clip->name + "'");
                    stack.push_back(l.clip);
                    visit(l.clip);
                    stack.pop_back();
                }
            };
            visit(entry.second.get());
        }
    }
}

// Null when the name is unknown. The sprite stays owned by Assets, so the caller must not delete
// it.
const Sprite* Assets::sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const AudioClip* Assets::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

namespace {

// Definitions come in name order (a JSON object's keys are kept sorted): a name after the last one
// goes in at the end without a search from the top.
template <class T>
void putByName(std::map<std::string, std::unique_ptr<T>>& byName, std::unique_ptr<T> value) {
    if (byName.empty() || byName.rbegin()->first < value->name)
        byName.emplace_hint(byName.end(), value->name, std::move(value));
    else
        byName[value->name] = std::move(value);
}

}  // namespace

void Assets::addSprite(std::unique_ptr<Sprite> s) {
    putByName(sprites_, std::move(s));
}
void Assets::addClip(std::unique_ptr<AudioClip> c) {
    putByName(clips_, std::move(c));
}

}  // namespace eng
