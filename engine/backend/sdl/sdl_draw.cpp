#include "engine/backend/sdl/sdl_draw.h"

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/content_file.h"

#if HH_HAVE_SDL_IMAGE
#include <SDL_image.h>
#endif

namespace eng::sdl {

// ---------------------------------------------------------------- fonts

Fonts::~Fonts() {
    if (!TTF_WasInit()) return;  // after TTF_Quit the faces are gone already
    for (auto& [px, f] : bySize_) TTF_CloseFont(f);
}

bool Fonts::open(const std::string& path, std::string& error) {
    if (!readFileBytes(path, bytes_, error, 64u << 20)) return false;
    // Open once to prove it is a font, so a broken file fails at start-up and not mid-game.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, 24) : nullptr;
    if (!f) {
        error = path + ": not a usable font (" + TTF_GetError() + ")";
        bytes_.clear();
        return false;
    }
    path_ = path;
    bySize_[24] = f;
    return true;
}

TTF_Font* Fonts::get(float pixelSize) {
    if (bytes_.empty()) return nullptr;
    const int px =
        std::clamp(static_cast<int>(std::lround(std::isfinite(pixelSize) ? pixelSize : 24)), 1, 512);
    if (auto it = bySize_.find(px); it != bySize_.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) return bySize_.begin()->second;
    bySize_[px] = f;
    return f;
}

TTF_Font* Fonts::get(float pixelSize, const std::string& role) {
    if (Fonts* f = role.empty() ? nullptr : face(role)) {
        if (TTF_Font* t = f->get(pixelSize)) return t;
    }
    return get(pixelSize);
}

Fonts* Fonts::face(const std::string& role) {
    auto it = faces_.find(role);
    if (it == faces_.end()) {
        std::unique_ptr<Fonts> f;
        const std::string p = findFace(role, contentDir_);
        std::string error;
        if (!p.empty()) {
            f = std::make_unique<Fonts>();
            if (!f->open(p, error)) f.reset();
        }
        it = faces_.emplace(role, std::move(f)).first;
    }
    return it->second.get();
}

std::string Fonts::facePath(const std::string& role) {
    Fonts* f = role.empty() ? nullptr : face(role);
    return f ? f->path() : path_;
}

std::string findFace(const std::string& role, const std::string& contentDir) {
    // Old-style serif for running text, blackletter for titles (both SIL Open Font Licence).
    static const std::map<std::string, std::pair<std::string, std::string>> kFaces = {
        {"text", {"EBGaramond12-Regular.otf", "/usr/share/fonts/opentype/ebgaramond/"}},
        {"title", {"Blankenburg_UNZ1A.ttf", "/usr/share/fonts/truetype/blankenburg/"}},
    };
    auto it = kFaces.find(role);
    if (it == kFaces.end()) return {};
    std::vector<std::string> candidates;
    if (!contentDir.empty()) candidates.push_back(contentDir + "/fonts/" + it->second.first);
    candidates.push_back(it->second.second + it->second.first);
    for (const auto& c : candidates) {
        struct stat st {};
        if (::stat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return c;
    }
    return {};
}

std::string findFont(const std::string& explicitPath, const std::string& contentDir, std::string& looked) {
    std::vector<std::string> candidates;
    if (!explicitPath.empty()) {
        candidates.push_back(explicitPath);
    } else {
        if (!contentDir.empty()) candidates.push_back(contentDir + "/fonts/DejaVuSans.ttf");
        // Where Debian's fonts-dejavu-core puts it.
        candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        candidates.push_back("/usr/share/fonts/TTF/DejaVuSans.ttf");
    }
    looked.clear();
    for (const auto& c : candidates) {
        struct stat st {};
        if (::stat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return c;
        looked += (looked.empty() ? "" : ", ") + c;
    }
    return {};
}

// ---------------------------------------------------------------- sprite rasterization

namespace {

uint8_t byte(float v) {
    // Rounded half away from zero, as lround would, without its call: this runs per channel of
    // every pixel a picture is scaled or turned into.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    const float x = v * 255.0f;
    const int whole = static_cast<int>(x);
    return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

SDL_Color sdlColor(const Color& c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

float cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Signed distance (pixels, negative inside) from a point to the shape filling a w x h box.
struct ShapeDistance {
    Sprite::Shape shape;
    float w, h, radius;

    float operator()(float x, float y) const {
        const float cx = w / 2, cy = h / 2;
        switch (shape) {
            case Sprite::Shape::Circle: {
                // An ellipse when the box is not square: scaled circle distance, close enough at
                // the edge where anti-aliasing needs it.
                const float rx = w / 2, ry = h / 2;
                if (rx <= 0 || ry <= 0) return 1;
                const float nx = (x - cx) / rx, ny = (y - cy) / ry;
                return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
            }
            case Sprite::Shape::Triangle:
                return triangle(x, y);
            case Sprite::Shape::RoundRect:
            case Sprite::Shape::Text: {
                const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
                const float qx = std::abs(x - cx) - (w / 2 - r), qy = std::abs(y - cy) - (h / 2 - r);
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
            }
            default: {
                const float qx = std::abs(x - cx) - w / 2, qy = std::abs(y - cy) - h / 2;
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
            }
        }
    }

    // Pointing up: apex at the top centre, base along the bottom edge.
    float triangle(float x, float y) const {
        const float px[3] = {w / 2, w, 0}, py[3] = {0, h, h};
        float best = 1e30f;
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const float ex = px[j] - px[i], ey = py[j] - py[i];
            const float vx = x - px[i], vy = y - py[i];
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0 ? std::clamp((vx * ex + vy * ey) / len2, 0.0f, 1.0f) : 0;
            const float dx = vx - ex * t, dy = vy - ey * t;
            best = std::min(best, std::sqrt(dx * dx + dy * dy));
            if (ex * vy - ey * vx < 0) inside = false;  // clockwise winding on a y-down grid
        }
        return inside ? -best : best;
    }
};

SurfacePtr newSurface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

void rasterShape(SDL_Surface* surf, const Sprite& s) {
    const int w = surf->w, h = surf->h;
    const ShapeDistance dist{s.shape, static_cast<float>(w), static_cast<float>(h), s.cornerRadius};
    const float ow = std::isfinite(s.outlineWidth) ? std::max(0.0f, s.outlineWidth) : 0;
    const Color f = s.fill, o = s.outline;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
        for (int x = 0; x < w; ++x) {
            const float d = dist(x + 0.5f, y + 0.5f);
            const float edge = cover(d);
            if (edge <= 0) {
                row[x] = 0;
                continue;
            }
            const float inner = ow > 0 ? cover(d + ow) : 1;  // 1 in the fill, 0 in the outline band
            // Mixed premultiplied, so a transparent outline does not darken the fill's edge.
            const float a = (o.a * (1 - inner) + f.a * inner);
            const float pr = o.r * o.a * (1 - inner) + f.r * f.a * inner;
            const float pg = o.g * o.a * (1 - inner) + f.g * f.a * inner;
            const float pb = o.b * o.a * (1 - inner) + f.b * f.a * inner;
            const float outA = a * edge;
            if (outA <= 0) {
                row[x] = 0;
                continue;
            }
            row[x] = static_cast<uint32_t>(byte(outA)) << 24 | static_cast<uint32_t>(byte(pr / a)) << 16 |
                     static_cast<uint32_t>(byte(pg / a)) << 8 | byte(pb / a);
        }
    }
}

SurfacePtr placeholder(int w, int h) {
    SurfacePtr s = newSurface(w, h);
    if (s) SDL_FillRect(s.get(), nullptr, 0xFFFF00FFu);
    return s;
}

SurfacePtr loadFile(const Sprite& sp, const std::string& contentDir, int w, int h, std::string& error) {
    std::string path;
    if (!resolveContentFile(contentDir, sp.file, path, error)) return placeholder(w, h);
    // A small file may declare a picture of gigabytes: the header is read before any decoder runs.
    if (!checkImageFile(path, error)) return placeholder(w, h);
#if HH_HAVE_SDL_IMAGE
    SDL_Surface* raw = IMG_Load(path.c_str());
#else
    SDL_Surface* raw = nullptr;
    const bool bmp = path.size() > 4 && (path.compare(path.size() - 4, 4, ".bmp") == 0 ||
                                         path.compare(path.size() - 4, 4, ".BMP") == 0);
    if (bmp)
        raw = SDL_LoadBMP(path.c_str());
    else
        SDL_SetError("this build reads BMP sprite files only (SDL2_image was not found)");
#endif
    if (!raw) {
        error = path + ": " + SDL_GetError();
        return placeholder(w, h);
    }
    SurfacePtr conv(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    if (!conv) {
        error = path + ": " + SDL_GetError();
        return placeholder(w, h);
    }
    return conv;
}

// Text centred in the sprite's box, wrapped to its width.
void rasterText(SDL_Surface* surf, const Sprite& s, Fonts* fonts) {
    if (s.text.empty() || !fonts) return;
    TTF_Font* font = fonts->get(s.fontSize);
    if (!font) return;
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    SurfacePtr txt(TTF_RenderUTF8_Blended_Wrapped(font, s.text.c_str(), sdlColor(s.textColor),
                                                  static_cast<Uint32>(surf->w)));
    if (!txt) return;
    SDL_Rect dst{(surf->w - txt->w) / 2, (surf->h - txt->h) / 2, txt->w, txt->h};
    SDL_SetSurfaceBlendMode(txt.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(txt.get(), nullptr, surf, &dst);
}

bool allOpaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

}  // namespace

SurfacePtr rasterizeSvg(const Sprite& s, int w, int h, std::string& error) {
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    // Only what the content loader prepared goes to the rasteriser, which leaks a little on
    // every document it fails to read.
    if (!s.svg || s.svg->compare(0, 4, "<svg") != 0 ||
        s.svg->find("preserveAspectRatio") == std::string::npos) {
        error = s.file + ": no drawing was read";
        return placeholder(w, h);
    }
#if HH_HAVE_SDL_IMAGE
    const std::string doc = svgAtSize(*s.svg, w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) {
        error = s.file + ": " + SDL_GetError();
        return placeholder(w, h);
    }
    SurfacePtr conv(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    if (!conv || conv->w != w || conv->h != h) {
        error = s.file + ": " + (conv ? "drawn at the wrong size" : SDL_GetError());
        return placeholder(w, h);
    }
    return conv;
#else
    error = s.file + ": this build cannot draw SVG sprites (SDL2_image was not found)";
    return placeholder(w, h);
#endif
}

SurfacePtr rasterizeSvgBand(const Sprite& s, int w, int h, int top, int rows) {
#if HH_HAVE_SDL_IMAGE
    if (!s.svg || s.svg->compare(0, 4, "<svg") != 0 ||
        s.svg->find("preserveAspectRatio") == std::string::npos)
        return nullptr;
    const std::string doc = svgBandAtSize(*s.svg, w, h, top, rows);
    if (doc.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, rows) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) return nullptr;
    SurfacePtr conv(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    if (!conv || conv->w != w || conv->h != rows) return nullptr;
    return conv;
#else
    (void)s, (void)w, (void)h, (void)top, (void)rows;
    return nullptr;
#endif
}

SurfacePtr rasterizeSprite(const Sprite& s, Fonts* fonts, const std::string& contentDir, std::string& error) {
    auto dim = [](float v) {
        return std::clamp(std::isfinite(v) ? static_cast<int>(std::lround(v)) : 1, 1, 4096);
    };
    const int w = dim(s.size.x), h = dim(s.size.y);
    if (s.shape == Sprite::Shape::File) return loadFile(s, contentDir, w, h, error);
    if (s.shape == Sprite::Shape::Svg) return rasterizeSvg(s, w, h, error);
    SurfacePtr surf = newSurface(w, h);
    if (!surf) {
        error = SDL_GetError();
        return surf;
    }
    SDL_LockSurface(surf.get());
    rasterShape(surf.get(), s);
    SDL_UnlockSurface(surf.get());
    if (s.shape == Sprite::Shape::Text) rasterText(surf.get(), s, fonts);
    return surf;
}

// ---------------------------------------------------------------- software variants

namespace {

constexpr size_t kVariantPixelBudget = 4u << 20;  // 16 MB of pre-transformed pictures at most

// Threads beside the drawing one for work that is cut in parts. Leaves a core to the rest of the
// machine where there are few.
size_t helperThreads() {
    static const size_t n = std::min<size_t>(DrawListRenderer::kRasterHelpers,
                                             std::max(1u, std::thread::hardware_concurrency()) - 1);
    return n;
}

// Runs part(i) for every i below `parts`, on the helper threads and this one, and returns when
// all are done.
template <class Part>
void sideBySide(size_t parts, const Part& part) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < parts;) part(i);
    };
    const size_t helpers = parts > 1 ? std::min(parts - 1, helperThreads()) : 0;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there (and this one) do the rest
        }
    }
    work();
    for (std::thread& t : threads) t.join();
}

// `src` as it lands on the screen: w x h pixels, turned clockwise by `degrees` about its centre,
// mirrored, cut at `cropW` pixels from the left (before turning) and tinted. Bilinear sampling on
// premultiplied colour, so transparent neighbours do not darken the edges. Returns the picture
// of its bounding box, whose centre is the quad's centre; with a `window` (upright pictures), only
// that part of the box, pixel for pixel as it would be in the whole.
SurfacePtr transformPicture(SDL_Surface* src, int w, int h, float degrees, bool flip, int cropW,
                            SDL_Color tint, const SDL_Rect* window = nullptr) {
    const float rad = degrees * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const int bw = static_cast<int>(std::ceil(std::abs(w * cs) + std::abs(h * sn))) + (degrees != 0 ? 2 : 0);
    const int bh = static_cast<int>(std::ceil(std::abs(w * sn) + std::abs(h * cs))) + (degrees != 0 ? 2 : 0);
    const int wx = window ? window->x : 0, wy = window ? window->y : 0;
    SurfacePtr out = window ? newSurface(window->w, window->h) : newSurface(std::max(1, bw), std::max(1, bh));
    if (!out) return out;
    const float ox = -bw / 2.0f, oy = -bh / 2.0f;
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f, ta = tint.a / 255.0f;
    const float sx = static_cast<float>(src->w) / w, sy = static_cast<float>(src->h) / h;
    SDL_LockSurface(src);
    const auto* sp = static_cast<const uint8_t*>(src->pixels);
    // The output pixel from its texels' weighed sums (colour by alpha, and alpha).
    auto pixel = [&](const float* acc) -> uint32_t {
        const float a = acc[3] * ta;
        if (a <= 0.5f / 255) return 0;
        const float inv = 1.0f / acc[3];
        return static_cast<uint32_t>(byte(a)) << 24 |
               static_cast<uint32_t>(byte(acc[0] * inv * tr / 255)) << 16 |
               static_cast<uint32_t>(byte(acc[1] * inv * tg / 255)) << 8 | byte(acc[2] * inv * tb / 255);
    };
    auto texel = [&](int x, int y, float* acc, float k) {
        if (x < 0 || y < 0 || x >= src->w || y >= src->h || k <= 0) return;
        const uint32_t v = *reinterpret_cast<const uint32_t*>(sp + y * src->pitch + x * 4);
        const float a = (v >> 24) / 255.0f * k;
        acc[0] += ((v >> 16) & 255) * a;
        acc[1] += ((v >> 8) & 255) * a;
        acc[2] += (v & 255) * a;
        acc[3] += a;
    };
    // Turned: each pixel traced back through the turn.
    auto turnedRows = [&](int first, int last) {
        for (int oj = first; oj < last; ++oj) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + oj * out->pitch);
            const int j = oj + wy;
            for (int oi = 0; oi < out->w; ++oi) {
                const int i = oi + wx;
                // Back from the screen to the upright quad, then into the picture.
                const float px = i + 0.5f + ox, py = j + 0.5f + oy;
                float qx = px * cs + py * sn + w / 2.0f;
                const float qy = -px * sn + py * cs + h / 2.0f;
                if (qx < -1 || qy < -1 || qx > w + 1 || qy > h + 1 || qx >= cropW) {
                    row[oi] = 0;
                    continue;
                }
                if (flip) qx = w - qx;
                const float u = qx * sx - 0.5f, v = qy * sy - 0.5f;
                const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
                const float fx = u - x0, fy = v - y0;
                float acc[4] = {0, 0, 0, 0};
                texel(x0, y0, acc, (1 - fx) * (1 - fy));
                texel(x0 + 1, y0, acc, fx * (1 - fy));
                texel(x0, y0 + 1, acc, (1 - fx) * fy);
                texel(x0 + 1, y0 + 1, acc, fx * fy);
                row[oi] = pixel(acc);
            }
        }
    };
    // Upright (a soft drawing kept small and shown large, a tint, a mirror): the same sampling, with
    // where each column and each row reads worked out once. A texel off the picture weighs nothing.
    struct Tap {
        int a = 0, b = 0;      // the two texels (columns or rows), each inside the picture
        float wa = 0, wb = 0;  // their weights; 0 for one that is off the picture
        bool clear = true;     // the column or row is outside the quad
    };
    auto tap = [](float q, float scale, int size, bool off) {
        Tap t;
        if (off) return t;
        const float u = q * scale - 0.5f;
        const int x0 = static_cast<int>(std::floor(u));
        const float f = u - x0;
        t.clear = false;
        t.a = std::clamp(x0, 0, size - 1);
        t.b = std::clamp(x0 + 1, 0, size - 1);
        t.wa = x0 >= 0 && x0 < size ? 1 - f : 0;
        t.wb = x0 + 1 >= 0 && x0 + 1 < size ? f : 0;
        return t;
    };
    std::vector<Tap> cols;
    if (degrees == 0) {
        cols.resize(static_cast<size_t>(out->w));
        for (int oi = 0; oi < out->w; ++oi) {
            const float px = oi + wx + 0.5f + ox;
            float qx = px + w / 2.0f;
            const bool off = qx < -1 || qx > w + 1 || qx >= cropW;
            if (flip) qx = w - qx;
            cols[static_cast<size_t>(oi)] = tap(qx, sx, src->w, off);
        }
    }
    auto uprightRows = [&](int first, int last) {
        for (int oj = first; oj < last; ++oj) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + oj * out->pitch);
            const float qy = oj + wy + 0.5f + oy + h / 2.0f;
            const Tap r = tap(qy, sy, src->h, qy < -1 || qy > h + 1);
            if (r.clear) {
                std::fill(row, row + out->w, 0u);
                continue;
            }
            const auto* ra = reinterpret_cast<const uint32_t*>(sp + r.a * src->pitch);
            const auto* rb = reinterpret_cast<const uint32_t*>(sp + r.b * src->pitch);
            for (int oi = 0; oi < out->w; ++oi) {
                const Tap& c = cols[static_cast<size_t>(oi)];
                if (c.clear) {
                    row[oi] = 0;
                    continue;
                }
                float acc[4] = {0, 0, 0, 0};
                auto add = [&](uint32_t v, float k) {
                    const float a = (v >> 24) / 255.0f * k;
                    acc[0] += ((v >> 16) & 255) * a;
                    acc[1] += ((v >> 8) & 255) * a;
                    acc[2] += (v & 255) * a;
                    acc[3] += a;
                };
                add(ra[c.a], c.wa * r.wa);
                add(ra[c.b], c.wb * r.wa);
                add(rb[c.a], c.wa * r.wb);
                add(rb[c.b], c.wb * r.wb);
                row[oi] = pixel(acc);
            }
        }
    };
    // A large picture (a wall shown across the screen) is made in bands of rows side by side.
    const int64_t area = static_cast<int64_t>(out->w) * out->h;
    const int bands = area >= DrawListRenderer::kBandMinPixels
                          ? std::min(static_cast<int>(helperThreads()) + 1, std::max(1, out->h / 16))
                          : 1;
    sideBySide(static_cast<size_t>(bands), [&](size_t b) {
        const int first = out->h * static_cast<int>(b) / bands,
                  last = out->h * (static_cast<int>(b) + 1) / bands;
        if (degrees == 0)
            uprightRows(first, last);
        else
            turnedRows(first, last);
    });
    SDL_UnlockSurface(src);
    return out;
}

// Two pixels mixed, `f` of 256 parts of the second, a pair of channels at a time in one word.
inline uint32_t mixPixels(uint32_t p, uint32_t q, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t lo = (((p & 0xFF00FFu) * g + (q & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t hi = (((p >> 8) & 0xFF00FFu) * g + ((q >> 8) & 0xFF00FFu) * f + 0x800080u) & 0xFF00FF00u;
    return lo | hi;
}

// An opaque picture as it lands upright at w x h pixels, mirrored and tinted, the `window` part
// of it. Bilinear on whole numbers, with the picture's edge texels standing for what lies past
// them: the copy stays opaque, so it lands on the screen as a plain copy and not as a blend, and
// its outermost pixels are the picture's, not faded ones. (A backdrop kept at a third of its size
// and shown across the screen is the common case.)
SurfacePtr scaleOpaque(SDL_Surface* src, int w, int h, bool flip, SDL_Color tint, const SDL_Rect& window) {
    SurfacePtr out = newSurface(window.w, window.h);
    if (!out) return out;
    struct Tap {
        int a, b;    // the two texels, inside the picture
        uint32_t f;  // how much of b, in 256ths
    };
    auto tap = [](float q, float scale, int size) {
        const float u = q * scale - 0.5f;
        const int x0 = static_cast<int>(std::floor(u));
        return Tap{std::clamp(x0, 0, size - 1), std::clamp(x0 + 1, 0, size - 1),
                   static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround((u - x0) * 256)), 0, 256))};
    };
    const float sx = static_cast<float>(src->w) / w, sy = static_cast<float>(src->h) / h;
    std::vector<Tap> cols(static_cast<size_t>(window.w));
    for (int oi = 0; oi < window.w; ++oi) {
        float qx = oi + window.x + 0.5f;
        if (flip) qx = w - qx;
        cols[static_cast<size_t>(oi)] = tap(qx, sx, src->w);
    }
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    SDL_LockSurface(src);
    const auto* sp = static_cast<const uint8_t*>(src->pixels);
    auto rows = [&](int first, int last) {
        for (int oj = first; oj < last; ++oj) {
            const Tap r = tap(oj + window.y + 0.5f, sy, src->h);
            const auto* ra = reinterpret_cast<const uint32_t*>(sp + r.a * src->pitch);
            const auto* rb = reinterpret_cast<const uint32_t*>(sp + r.b * src->pitch);
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + oj * out->pitch);
            for (int oi = 0; oi < window.w; ++oi) {
                const Tap& c = cols[static_cast<size_t>(oi)];
                uint32_t v =
                    mixPixels(mixPixels(ra[c.a], ra[c.b], c.f), mixPixels(rb[c.a], rb[c.b], c.f), r.f);
                if (tinted) {
                    v = (((v >> 16) & 255) * tint.r + 127) / 255 << 16 |
                        (((v >> 8) & 255) * tint.g + 127) / 255 << 8 | ((v & 255) * tint.b + 127) / 255;
                }
                row[oi] = v | 0xFF000000u;
            }
        }
    };
    const int64_t area = static_cast<int64_t>(window.w) * window.h;
    const int bands = area >= DrawListRenderer::kBandMinPixels
                          ? std::min(static_cast<int>(helperThreads()) + 1, std::max(1, window.h / 16))
                          : 1;
    sideBySide(static_cast<size_t>(bands), [&](size_t b) {
        rows(window.h * static_cast<int>(b) / bands, window.h * (static_cast<int>(b) + 1) / bands);
    });
    SDL_UnlockSurface(src);
    return out;
}

int quarterDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360;
    return static_cast<int>(std::lround(d * 4)) % 1440;
}

}  // namespace

size_t DrawListRenderer::VariantHash::operator()(const VariantKey& k) const {
    uint64_t h = k.id * 0x9E3779B97F4A7C15ull;
    for (uint64_t v :
         {static_cast<uint64_t>(k.w), static_cast<uint64_t>(k.h), static_cast<uint64_t>(k.quarterDegrees),
          static_cast<uint64_t>(k.cropW), static_cast<uint64_t>(k.flip), static_cast<uint64_t>(k.tint),
          static_cast<uint64_t>(k.winX) << 32 | static_cast<uint32_t>(k.winY),
          static_cast<uint64_t>(k.winW) << 32 | static_cast<uint32_t>(k.winH)})
        h = (h ^ v) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

// ---------------------------------------------------------------- drawing

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, Fonts* fonts, std::string contentDir,
                                   std::function<void(const std::string&)> log,
                                   std::function<SDL_Surface*()> softwareTarget)
    : r_(renderer),
      fonts_(fonts),
      contentDir_(std::move(contentDir)),
      log_(std::move(log)),
      softwareTarget_(std::move(softwareTarget)) {}

DrawListRenderer::~DrawListRenderer() = default;

namespace {
bool sameLook(const Sprite& a, const Sprite& b) {
    return a.shape == b.shape && a.size == b.size && a.fill == b.fill && a.outline == b.outline &&
           a.outlineWidth == b.outlineWidth && a.cornerRadius == b.cornerRadius && a.fontSize == b.fontSize &&
           a.textColor == b.textColor && a.text == b.text && a.file == b.file && a.name == b.name &&
           a.svg == b.svg && a.detail == b.detail;
}
}  // namespace

size_t DrawListRenderer::rasterHelpers() {
    return helperThreads();
}

DrawListRenderer::SpriteTex& DrawListRenderer::svgEntry(const Sprite* s) {
    auto it = sprites_.find(s);
    if (it != sprites_.end() && !sameLook(it->second.look, *s)) {
        sprites_.erase(it);
        it = sprites_.end();
    }
    if (it == sprites_.end()) {
        it = sprites_.emplace(s, SpriteTex{}).first;
        it->second.look = *s;
    }
    return it->second;
}

namespace {

// The raster size of an SVG sprite shown at w x h. Soft drawings (walls, glows) may be kept at a
// lower resolution and scaled up when drawn.
void svgRasterSize(const Sprite& s, int w, int h, int& rw, int& rh) {
    const float k = std::clamp(s.detail, 0.1f, 1.0f);
    rw = std::clamp(static_cast<int>(std::lround(w * k)), 1, 4096);
    rh = std::clamp(static_cast<int>(std::lround(h * k)), 1, 4096);
}

// Whether a raster of pw x ph serves a raster asked for at rw x rh: a pulsing glow must not be
// redrawn every frame; only one clearly too small for it (a close-up) makes a new one.
bool servesNear(int pw, int ph, int rw, int rh) {
    return pw >= rw * 0.9f && pw <= rw * 1.6f && ph >= rh * 0.9f && ph <= rh * 1.6f;
}

}  // namespace

DrawListRenderer::Picture* DrawListRenderer::findSvg(SpriteTex& e, int rw, int rh, bool& found) {
    found = true;
    Picture* best = nullptr;
    auto better = [&](const Picture& p) {
        if (!best) return true;
        const bool up = p.w >= rw && p.h >= rh, bestUp = best->w >= rw && best->h >= rh;
        if (up != bestUp) return up;
        return up ? p.w < best->w : p.w > best->w;
    };
    for (auto& p : e.sizes) {
        if (p->w == rw && p->h == rh) {
            p->lastUsed = frame_;
            return p->surf || p->tex ? p.get() : nullptr;
        }
        if (servesNear(p->w, p->h, rw, rh) && better(*p)) best = p.get();
    }
    if (best) {
        best->lastUsed = frame_;
        return best->surf || best->tex ? best : nullptr;
    }
    found = false;
    return nullptr;
}

DrawListRenderer::Picture* DrawListRenderer::addSvg(SpriteTex& e, const Sprite* s, SurfacePtr surf,
                                                    const std::string& error) {
    if (e.sizes.size() >= 8) e.sizes.erase(e.sizes.begin());  // the oldest size goes
    if (!error.empty() && log_ && !e.failed) log_("sprite " + s->name + ": " + error);
    if (!error.empty()) e.failed = true;
    auto pic = std::make_unique<Picture>();
    pic->lastUsed = frame_;
    checkPictures_ = true;
    ++svgRasters_;
    if (surf) {
        pic->w = surf->w;
        pic->h = surf->h;
        pic->opaque = allOpaque(surf.get());
        pic->id = nextId_++;
        pic->surf = std::move(surf);
    }
    e.sizes.push_back(std::move(pic));
    Picture* p = e.sizes.back().get();
    return p->surf ? p : nullptr;
}

DrawListRenderer::Picture* DrawListRenderer::svgPicture(const Sprite* s, int w, int h) {
    SpriteTex& e = svgEntry(s);
    int rw = 0, rh = 0;
    svgRasterSize(*s, w, h, rw, rh);
    bool found = false;
    if (Picture* p = findSvg(e, rw, rh, found); found) return p;
    std::string error;
    SurfacePtr surf = rasterizeSvg(*s, rw, rh, error);
    return addSvg(e, s, std::move(surf), error);
}

void DrawListRenderer::prepare(const std::vector<SpriteUse>& uses) {
    struct Job {
        const Sprite* sprite;
        int rw, rh;
        SurfacePtr surf;
        std::string error;
    };
    std::vector<Job> jobs;
    for (const SpriteUse& u : uses) {
        if (!u.sprite || u.sprite->shape != Sprite::Shape::Svg) continue;
        const int w = static_cast<int>(std::lround(u.size.x)), h = static_cast<int>(std::lround(u.size.y));
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096) continue;
        int rw = 0, rh = 0;
        svgRasterSize(*u.sprite, w, h, rw, rh);
        bool found = false;
        if (Picture* p = findSvg(svgEntry(u.sprite), rw, rh, found); found) {
            if (p && !softwareTarget_) ensureTexture(*p);
            continue;
        }
        // One raster of a sprite serves its other sizes near it, as it would drawn one by one.
        const bool served = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
            return j.sprite == u.sprite && ((j.rw == rw && j.rh == rh) || servesNear(j.rw, j.rh, rw, rh));
        });
        if (!served) jobs.push_back({u.sprite, rw, rh, nullptr, {}});
    }
    if (jobs.empty()) return;
    // The drawings are rasterised side by side, each on its own, the largest first so that the
    // threads finish together; the pictures join the cache here, on the drawing thread.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return static_cast<int64_t>(a.rw) * a.rh > static_cast<int64_t>(b.rw) * b.rh;
    });
    // A large drawing is cut in bands of rows, so that one wall does not keep the rest waiting.
    struct Part {
        size_t job;
        int top, rows;  // rows 0: the whole drawing
        SurfacePtr surf;
    };
    std::vector<Part> parts;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Job& j = jobs[i];
        const int64_t area = static_cast<int64_t>(j.rw) * j.rh;
        const int bands =
            area >= kBandMinPixels ? std::min(static_cast<int>(rasterHelpers()) + 1, j.rh / 32) : 1;
        if (bands <= 1) {
            parts.push_back({i, 0, 0, nullptr});
            continue;
        }
        for (int b = 0; b < bands; ++b) {
            const int top = j.rh * b / bands, bottom = j.rh * (b + 1) / bands;
            parts.push_back({i, top, bottom - top, nullptr});
        }
    }
    sideBySide(parts.size(), [&](size_t i) {
        Part& p = parts[i];
        Job& j = jobs[p.job];
        if (p.rows == 0)
            j.surf = rasterizeSvg(*j.sprite, j.rw, j.rh, j.error);
        else
            p.surf = rasterizeSvgBand(*j.sprite, j.rw, j.rh, p.top, p.rows);
    });
    // The bands of a drawing put together; should one have failed, the whole is drawn here.
    for (size_t i = 0; i < parts.size();) {
        size_t end = i;
        while (end < parts.size() && parts[end].job == parts[i].job) ++end;
        if (parts[i].rows != 0) {
            Job& j = jobs[parts[i].job];
            bool ok = true;
            for (size_t k = i; k < end; ++k) ok = ok && parts[k].surf;
            SurfacePtr whole = ok ? newSurface(j.rw, j.rh) : nullptr;
            if (whole) {
                for (size_t k = i; k < end; ++k) {
                    const SDL_Surface* band = parts[k].surf.get();
                    for (int y = 0; y < band->h; ++y)
                        std::memcpy(static_cast<uint8_t*>(whole->pixels) + (parts[k].top + y) * whole->pitch,
                                    static_cast<const uint8_t*>(band->pixels) + y * band->pitch,
                                    static_cast<size_t>(j.rw) * 4);
                }
                j.surf = std::move(whole);
            } else {
                j.surf = rasterizeSvg(*j.sprite, j.rw, j.rh, j.error);
            }
        }
        i = end;
    }
    for (Job& j : jobs) {
        Picture* p = addSvg(svgEntry(j.sprite), j.sprite, std::move(j.surf), j.error);
        if (p && !softwareTarget_) ensureTexture(*p);
    }
}

void DrawListRenderer::prepareShown(const DrawList& frame) {
    std::vector<SpriteUse> uses;
    frame.forEach([&uses](const DrawCmd& c) {
        if (c.kind != DrawCmd::SpriteQuad || !c.sprite || c.sprite->shape != Sprite::Shape::Svg) return;
        if (!(c.color.a > 0) || !(c.fill > 0) || (c.clipped && (c.clip.w <= 0 || c.clip.h <= 0))) return;
        // At the size the frame draws it (drawings larger than the rasteriser's limit drawn at it).
        uses.push_back({c.sprite, {std::min(c.size.x, 4096.0f), std::min(c.size.y, 4096.0f)}});
    });
    if (!uses.empty()) prepare(uses);
}

void DrawListRenderer::want(const std::vector<SpriteUse>& uses) {
    wanted_.clear();
    for (const SpriteUse& u : uses)
        if (u.sprite) wanted_.insert(u.sprite);
    checkPictures_ = true;
}

size_t DrawListRenderer::pictureBytes() const {
    size_t bytes = 0;
    for (const auto& [sprite, e] : sprites_)
        for (const auto& p : e.sizes) bytes += static_cast<size_t>(p->w) * static_cast<size_t>(p->h) * 4;
    return bytes;
}

void DrawListRenderer::evictPictures() {
    if (!checkPictures_ && frame_ % 60 != 0) return;
    checkPictures_ = false;
    size_t bytes = pictureBytes();
    if (bytes <= pictureBudget_) return;
    // A picture drawn in the last second stays whatever the budget says: it is on the screen, or
    // was a moment ago (a fade, a room being left).
    constexpr uint64_t kRecentFrames = 60;
    struct Candidate {
        uint64_t lastUsed;
        const Sprite* sprite;
        const Picture* picture;
    };
    std::vector<Candidate> old;
    for (auto& [sprite, e] : sprites_) {
        if (wanted_.count(sprite)) continue;
        for (const auto& p : e.sizes)
            if (p->lastUsed + kRecentFrames < frame_) old.push_back({p->lastUsed, sprite, p.get()});
    }
    std::sort(old.begin(), old.end(),
              [](const Candidate& a, const Candidate& b) { return a.lastUsed < b.lastUsed; });
    std::unordered_set<uint64_t> gone;
    for (const Candidate& c : old) {
        if (bytes <= pictureBudget_ * 3 / 4) break;
        auto& sizes = sprites_[c.sprite].sizes;
        auto it =
            std::find_if(sizes.begin(), sizes.end(), [&](const auto& p) { return p.get() == c.picture; });
        if (it == sizes.end()) continue;
        bytes -= static_cast<size_t>((*it)->w) * static_cast<size_t>((*it)->h) * 4;
        if ((*it)->id) gone.insert((*it)->id);
        sizes.erase(it);
    }
    // Their copies as drawn on the software target go with them.
    for (auto it = variants_.begin(); it != variants_.end();) {
        if (gone.count(it->first.id)) {
            variantPixels_ -= static_cast<size_t>(it->second.surf->w) * it->second.surf->h;
            it = variants_.erase(it);
        } else {
            ++it;
        }
    }
}

DrawListRenderer::SpriteTex* DrawListRenderer::spriteTexture(const Sprite* s) {
    if (auto it = sprites_.find(s); it != sprites_.end()) {
        if (sameLook(it->second.look, *s)) return it->second.surf || it->second.tex ? &it->second : nullptr;
        sprites_.erase(it);
    }
    std::string error;
    SurfacePtr surf = rasterizeSprite(*s, fonts_, contentDir_, error);
    if (!error.empty() && log_) log_("sprite " + s->name + ": " + error);
    SpriteTex& e = sprites_[s];  // remembered even when it failed, so the failure is logged once
    e.look = *s;
    if (!surf) return nullptr;
    e.w = surf->w;
    e.h = surf->h;
    e.opaque = allOpaque(surf.get());
    e.id = nextId_++;
    e.surf = std::move(surf);
    return &e;
}

bool DrawListRenderer::ensureTexture(Picture& p) {
    if (p.tex) return true;
    if (!p.surf) return false;
    p.tex.reset(SDL_CreateTextureFromSurface(r_, p.surf.get()));
    if (!p.tex) {
        if (log_) log_(std::string("texture: ") + SDL_GetError());
        p.surf.reset();  // said once; the picture is not drawn
        return false;
    }
    // A renderer on a graphics card keeps its own copy; only the software path reads the surface.
    if (!softwareTarget_) p.surf.reset();
    return true;
}

DrawListRenderer::TextTex* DrawListRenderer::textTexture(const std::string& text, int px, int wrap, int align,
                                                         const std::string& fontRole) {
    std::string key;
    key.reserve(text.size() + 16);
    key.append(std::to_string(px)).append(1, '/').append(std::to_string(wrap)).append(1, '/');
    key.append(std::to_string(align)).append(1, '/').append(fontRole).append(1, '/').append(text);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fonts_ ? fonts_->get(static_cast<float>(px), fontRole) : nullptr;
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == 0
                                      ? TTF_WRAPPED_ALIGN_LEFT
                                      : (align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER));
    // White, tinted at draw time: one picture serves every colour of the same words.
    int natural = 0;
    TTF_SizeUTF8(font, text.c_str(), &natural, nullptr);
    const bool needsWrap = wrap > 0 && (natural > wrap || text.find('\n') != std::string::npos);
    SurfacePtr surf(needsWrap ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                               static_cast<Uint32>(wrap))
                              : TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255}));
    if (!surf) return nullptr;
    if (surf->format->format != SDL_PIXELFORMAT_ARGB8888)
        surf.reset(SDL_ConvertSurfaceFormat(surf.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surf) return nullptr;
    TextTex& e = texts_[key];
    e.w = surf->w;
    e.h = surf->h;
    e.lastUsed = frame_;
    e.id = nextId_++;
    e.surf = std::move(surf);
    return &e;
}

void DrawListRenderer::evictTexts() {
    // Counters and timers make new strings every second; drop what has not been drawn for a while.
    if (texts_.size() < 256) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120)
            it = texts_.erase(it);
        else
            ++it;
    }
}

void DrawListRenderer::evictVariants() {
    if (variantPixels_ <= kVariantPixelBudget) return;
    // Oldest first, never one drawn this frame.
    std::vector<std::pair<uint64_t, VariantKey>> byAge;
    byAge.reserve(variants_.size());
    for (auto& [k, v] : variants_)
        if (v.lastUsed != frame_) byAge.push_back({v.lastUsed, k});
    std::sort(byAge.begin(), byAge.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [age, k] : byAge) {
        if (variantPixels_ <= kVariantPixelBudget * 3 / 4) break;
        auto it = variants_.find(k);
        variantPixels_ -= static_cast<size_t>(it->second.surf->w) * it->second.surf->h;
        variants_.erase(it);
    }
}

void DrawListRenderer::setClip(const DrawCmd& c) {
    if (!c.clipped) {
        if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
        clipOn_ = false;
        return;
    }
    const int x0 = static_cast<int>(std::floor(c.clip.x)), y0 = static_cast<int>(std::floor(c.clip.y));
    const int x1 = static_cast<int>(std::ceil(c.clip.x + c.clip.w)),
              y1 = static_cast<int>(std::ceil(c.clip.y + c.clip.h));
    const SDL_Rect want{x0, y0, x1 - x0, y1 - y0};
    if (!clipOn_ || want.x != clip_.x || want.y != clip_.y || want.w != clip_.w || want.h != clip_.h) {
        SDL_RenderSetClipRect(r_, &want);
        clip_ = want;
        clipOn_ = true;
    }
}

void DrawListRenderer::draw(const DrawList& frame) {
    ++frame_;
    // A zoom's copy goes once its picture was not drawn last frame.
    std::erase_if(zoomCopies_, [&](const auto& z) { return z.second.lastUsed + 1 < frame_; });
    SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    // Straight onto the target only while it maps one to one onto the game's screen; a resized
    // window is scaled by the renderer.
    target_ = softwareTarget_ ? softwareTarget_() : nullptr;
    if (target_) {
        int ow = 0, oh = 0, lw = 0, lh = 0;
        SDL_GetRendererOutputSize(r_, &ow, &oh);
        SDL_RenderGetLogicalSize(r_, &lw, &lh);
        if (ow != target_->w || oh != target_->h || (lw && (lw != ow || lh != oh))) target_ = nullptr;
    }
    const SDL_Color cc = sdlColor(frame.clearColor);
    if (target_) {
        SDL_SetClipRect(target_, nullptr);
        SDL_FillRect(target_, nullptr, SDL_MapRGB(target_->format, cc.r, cc.g, cc.b));
        pending_ = false;
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, cc.r, cc.g, cc.b, 255);
        SDL_RenderClear(r_);
    }
    for (const DrawCmd& c : frame.cmds) {
        if (c.kind == DrawCmd::SpriteRun) {
            if (c.clipped && (c.clip.w <= 0 || c.clip.h <= 0)) continue;
            setClip(c);
            for (const SpriteDraw& s : frame.spritesOf(c)) {
                if (!(s.color.a > 0)) continue;
                const DrawCmd one = DrawList::expand(c, s);
                if (one.kind == DrawCmd::SpriteQuad)
                    drawSprite(one);
                else
                    drawSolid(one);
            }
            continue;
        }
        if (!(c.color.a > 0) || !(c.fill > 0)) continue;
        if (c.clipped && (c.clip.w <= 0 || c.clip.h <= 0)) continue;  // clipped away entirely
        setClip(c);
        switch (c.kind) {
            case DrawCmd::SpriteQuad:
                drawSprite(c);
                break;
            case DrawCmd::SolidQuad:
                drawSolid(c);
                break;
            case DrawCmd::Line:
                drawLine(c, frame.pointsOf(c));
                break;
            case DrawCmd::Text:
                drawText(c, frame.textOf(c));
                break;
            case DrawCmd::SpriteRun:  // drawn above
                break;
        }
    }
    if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    if (target_) SDL_SetClipRect(target_, nullptr);
    evictTexts();
    evictVariants();
    evictPictures();
}

void DrawListRenderer::beginDirect(const DrawCmd& c) {
    // What the renderer has queued goes first, so the order of the list holds.
    if (pending_) SDL_RenderFlush(r_);
    pending_ = false;
    if (c.clipped) {
        const int x0 = static_cast<int>(std::floor(c.clip.x)), y0 = static_cast<int>(std::floor(c.clip.y));
        const int x1 = static_cast<int>(std::ceil(c.clip.x + c.clip.w)),
                  y1 = static_cast<int>(std::ceil(c.clip.y + c.clip.h));
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_SetClipRect(target_, &r);
    } else {
        SDL_SetClipRect(target_, nullptr);
    }
}

bool DrawListRenderer::blitDirect(Picture& p, const DrawCmd& c, SDL_FRect box) {
    if (!target_ || !p.surf) return false;
    const int w = static_cast<int>(std::lround(box.w)), h = static_cast<int>(std::lround(box.h));
    if (w <= 0 || h <= 0) return true;
    if (w > 4096 || h > 4096) return false;  // a huge zoom: not worth a cached copy
    const float fill = std::min(c.fill, 1.0f);
    const int turn = quarterDegrees(c.rotation);
    SDL_Color t = sdlColor(c.color);
    // A flickering glow changes its alpha every frame: in steps of 4 it keeps a few dozen copies
    // instead of a new one a frame.
    if (t.a != 255) t.a = static_cast<Uint8>(std::min(255, (t.a + 2) / 4 * 4));
    // Upright pictures keep one copy whatever their fill (a bar filling up); turned ones are cut
    // before turning.
    const int cropW = turn == 0 || fill >= 1 ? w : static_cast<int>(std::lround(w * fill));
    // Where an upright copy lands on whole pixels, and the part of it that can be seen there: a wall
    // or a floor wider than the view keeps a copy of what the view shows, not of all of it.
    const int left = static_cast<int>(std::lround(box.x + box.w / 2 - w / 2.0f));
    const int top = static_cast<int>(std::lround(box.y + box.h / 2 - h / 2.0f));
    SDL_Rect window{0, 0, w, h};
    if (turn == 0 && fill >= 1) {
        int x0 = 0, y0 = 0, x1 = target_->w, y1 = target_->h;
        if (c.clipped) {
            x0 = std::max(x0, static_cast<int>(std::floor(c.clip.x)));
            y0 = std::max(y0, static_cast<int>(std::floor(c.clip.y)));
            x1 = std::min(x1, static_cast<int>(std::ceil(c.clip.x + c.clip.w)));
            y1 = std::min(y1, static_cast<int>(std::ceil(c.clip.y + c.clip.h)));
        }
        x0 = std::max(x0, left) - left;
        y0 = std::max(y0, top) - top;
        x1 = std::min(x1, left + w) - left;
        y1 = std::min(y1, top + h) - top;
        if (x1 <= x0 || y1 <= y0) return true;  // nothing of it on the screen
        window = {x0, y0, x1 - x0, y1 - y0};
    }
    const bool whole = window.x == 0 && window.y == 0 && window.w == w && window.h == h;
    const VariantKey key{p.id,
                         w,
                         h,
                         turn,
                         cropW,
                         c.flipX,
                         static_cast<uint32_t>(t.r) << 24 | static_cast<uint32_t>(t.g) << 16 |
                             static_cast<uint32_t>(t.b) << 8 | t.a,
                         window.x,
                         window.y,
                         window.w,
                         window.h};
    auto it = variants_.find(key);
    // A large picture that changed its size within the last half second is zooming: a scaled copy
    // of it would serve a frame or two. It is scaled as it is drawn until it rests at one size.
    if (p.drawnW != w || p.drawnH != h) {
        if (p.drawnW != 0) p.resizedFrame = frame_;
        p.drawnW = w;
        p.drawnH = h;
    }
    const bool zooming = p.resizedFrame != 0 && frame_ - p.resizedFrame < 30 &&
                         static_cast<int64_t>(w) * h * 4 >= static_cast<int64_t>(target_->w) * target_->h;
    if (it == variants_.end() && zooming)
        return turn == 0 && !c.flipX && key.tint == 0xFFFFFFFFu && fill >= 1 && stretchDirect(p, c, box);
    if (it == variants_.end()) {
        Variant v;
        bool opaqueCopy = false;
        const bool same = turn == 0 && w == p.w && h == p.h && !c.flipX && key.tint == 0xFFFFFFFFu;
        if (same && whole) {
            v.surf.reset(SDL_DuplicateSurface(p.surf.get()));
        } else if (same) {
            // The seen part copied as it is.
            v.surf = newSurface(window.w, window.h);
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            SDL_GetSurfaceBlendMode(p.surf.get(), &mode);
            SDL_SetSurfaceBlendMode(p.surf.get(), SDL_BLENDMODE_NONE);
            if (v.surf) SDL_BlitSurface(p.surf.get(), &window, v.surf.get(), nullptr);
            SDL_SetSurfaceBlendMode(p.surf.get(), mode);
        } else if (turn == 0 && p.opaque && t.a == 255) {
            v.surf = scaleOpaque(p.surf.get(), w, h, c.flipX, t, window);
            opaqueCopy = true;
        } else {
            v.surf = transformPicture(p.surf.get(), w, h, turn / 4.0f, c.flipX, cropW, t,
                                      whole ? nullptr : &window);
        }
        if (!v.surf) return false;
        const bool opaque = opaqueCopy || (same && p.opaque) || allOpaque(v.surf.get());
        SDL_SetSurfaceBlendMode(v.surf.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // Run-length encoded: transparent runs are skipped and opaque ones copied whole; only the
        // anti-aliased edges are blended pixel by pixel.
        SDL_SetSurfaceRLE(v.surf.get(), 1);
        variantPixels_ += static_cast<size_t>(v.surf->w) * v.surf->h;
        it = variants_.emplace(key, std::move(v)).first;
    }
    Variant& v = it->second;
    v.lastUsed = frame_;
    beginDirect(c);
    // The copy's centre on the quad's centre, on whole pixels: an upright one lands on its box (the
    // part seen, where that part is).
    SDL_Rect dst{static_cast<int>(std::lround(box.x + box.w / 2 - v.surf->w / 2.0f)),
                 static_cast<int>(std::lround(box.y + box.h / 2 - v.surf->h / 2.0f)), v.surf->w, v.surf->h};
    if (!whole) dst = {left + window.x, top + window.y, window.w, window.h};
    if (turn == 0 && fill < 1) {
        const int fw = static_cast<int>(std::lround(w * fill));
        if (fw <= 0) return true;
        SDL_Rect src{0, 0, fw, v.surf->h};
        SDL_BlitSurface(v.surf.get(), &src, target_, &dst);
    } else {
        SDL_BlitSurface(v.surf.get(), nullptr, target_, &dst);
    }
    return true;
}

// A zooming opaque picture, scaled smoothly straight onto the target by SDL from a copy in the
// target's pixel format; anything else that zooms is scaled by the renderer.
bool DrawListRenderer::stretchDirect(Picture& p, const DrawCmd& c, SDL_FRect box) {
    if (!p.opaque || target_->format->BytesPerPixel != 4) return false;
    ZoomCopy& z = zoomCopies_[p.id];
    if (!z.surf) z.surf.reset(SDL_ConvertSurface(p.surf.get(), target_->format, 0));
    if (!z.surf) {
        zoomCopies_.erase(p.id);
        return false;
    }
    z.lastUsed = frame_;
    beginDirect(c);
    // SDL stretches only within both surfaces: the part of the box on the target, and the part of
    // the picture that lands there.
    SDL_Rect clip;
    SDL_GetClipRect(target_, &clip);
    const float x0 = std::max(box.x, static_cast<float>(clip.x));
    const float y0 = std::max(box.y, static_cast<float>(clip.y));
    const float x1 = std::min(box.x + box.w, static_cast<float>(clip.x + clip.w));
    const float y1 = std::min(box.y + box.h, static_cast<float>(clip.y + clip.h));
    SDL_Rect dst{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    dst.w = static_cast<int>(std::lround(x1)) - dst.x;
    dst.h = static_cast<int>(std::lround(y1)) - dst.y;
    if (dst.w <= 0 || dst.h <= 0) return true;
    const float kx = z.surf->w / box.w, ky = z.surf->h / box.h;
    SDL_Rect src{static_cast<int>(std::lround((dst.x - box.x) * kx)),
                 static_cast<int>(std::lround((dst.y - box.y) * ky)), 0, 0};
    src.x = std::clamp(src.x, 0, z.surf->w - 1);
    src.y = std::clamp(src.y, 0, z.surf->h - 1);
    src.w = std::clamp(static_cast<int>(std::lround(dst.w * kx)), 1, z.surf->w - src.x);
    src.h = std::clamp(static_cast<int>(std::lround(dst.h * ky)), 1, z.surf->h - src.y);
    return SDL_SoftStretchLinear(z.surf.get(), &src, target_, &dst) == 0;
}

bool DrawListRenderer::fillDirect(const DrawCmd& c) {
    const SDL_Color col = sdlColor(c.color);
    if (!target_ || c.rotation != 0 || col.a != 255) return false;
    beginDirect(c);
    const float fill = std::min(c.fill, 1.0f);
    const float left = c.center.x - c.size.x / 2, top = c.center.y - c.size.y / 2;
    const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
    const int x1 = static_cast<int>(std::lround(left + c.size.x * fill)),
              y1 = static_cast<int>(std::lround(top + c.size.y));
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (r.w > 0 && r.h > 0) SDL_FillRect(target_, &r, SDL_MapRGB(target_->format, col.r, col.g, col.b));
    return true;
}

void DrawListRenderer::drawTexture(SDL_Texture* tex, int tw, int th, bool opaque, const DrawCmd& c,
                                   SDL_FRect box) {
    const float fill = std::min(c.fill, 1.0f);
    const SDL_Color tint = sdlColor(c.color);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    // Opaque pictures skip blending: copying is much faster than blending.
    SDL_SetTextureBlendMode(tex, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect src{0, 0, tw, th};
    if (fill < 1) {
        src.w = std::max(1, static_cast<int>(std::lround(tw * fill)));
        box.w *= fill;
    }
    const SDL_RendererFlip flip = c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    queued();
    if (c.rotation == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(r_, tex, &src, &box);
        return;
    }
    // Turn about the command's centre, which stays put when only part of the quad is filled.
    const SDL_FPoint centre{c.center.x - box.x, c.center.y - box.y};
    SDL_RenderCopyExF(r_, tex, &src, &box, c.rotation, &centre, flip);
}

// A plain rectangle sprite upright on the screen (a backdrop, a panel) is filled directly: its fill
// and the four bands of its outline, at the size it is drawn. Rasterized at its own size, pixel by
// pixel, and scaled down, a full-screen backdrop cost most of a scene's first frame.
bool DrawListRenderer::drawPlainRect(const DrawCmd& c) {
    const Sprite& s = *c.sprite;
    if (s.shape != Sprite::Shape::Rect || quarterDegrees(c.rotation) != 0) return false;
    if (!(s.size.x > 0) || !(s.size.y > 0) || !(c.size.x > 0) || !(c.size.y > 0)) return false;
    const float ow = std::isfinite(s.outlineWidth) ? std::max(0.0f, s.outlineWidth) : 0;
    const float left = c.center.x - c.size.x / 2, top = c.center.y - c.size.y / 2;
    const float right = left + c.size.x, bottom = top + c.size.y;
    const float cut = left + c.size.x * std::min(c.fill, 1.0f);  // a bar filled from the left
    // The outline's width is in the sprite's pixels; no band is wider than half the box.
    const float bx = std::min(ow * c.size.x / s.size.x, c.size.x / 2);
    const float by = std::min(ow * c.size.y / s.size.y, c.size.y / 2);
    DrawCmd part = c;
    part.kind = DrawCmd::SolidQuad;
    part.sprite = nullptr;
    part.rotation = 0;
    part.fill = 1;
    part.flipX = false;
    auto fillRect = [&](float x0, float y0, float x1, float y1, const Color& k) {
        x1 = std::min(x1, cut);
        if (x1 <= x0 || y1 <= y0) return;
        part.color = k * c.color;
        if (!(part.color.a > 0)) return;
        part.center = {(x0 + x1) / 2, (y0 + y1) / 2};
        part.size = {x1 - x0, y1 - y0};
        drawSolid(part);
    };
    fillRect(left + bx, top + by, right - bx, bottom - by, s.fill);
    if (bx > 0 || by > 0) {
        fillRect(left, top, right, top + by, s.outline);
        fillRect(left, bottom - by, right, bottom, s.outline);
        fillRect(left, top + by, left + bx, bottom - by, s.outline);
        fillRect(right - bx, top + by, right, bottom - by, s.outline);
    }
    return true;
}

void DrawListRenderer::drawSprite(const DrawCmd& c) {
    if (!c.sprite) {
        drawSolid(c);
        return;
    }
    if (drawPlainRect(c)) return;
    const SDL_FRect box{c.center.x - c.size.x / 2, c.center.y - c.size.y / 2, c.size.x, c.size.y};
    if (c.sprite->shape == Sprite::Shape::Svg) {
        const int w = static_cast<int>(std::lround(c.size.x)), h = static_cast<int>(std::lround(c.size.y));
        if (w <= 0 || h <= 0) return;
        Picture* p = svgPicture(c.sprite, std::min(w, 4096), std::min(h, 4096));
        if (!p) return;
        if (blitDirect(*p, c, box)) return;
        if (ensureTexture(*p)) drawTexture(p->tex.get(), p->w, p->h, p->opaque, c, box);
        return;
    }
    SpriteTex* t = spriteTexture(c.sprite);
    if (!t) return;
    if (blitDirect(*t, c, box)) return;
    if (ensureTexture(*t)) drawTexture(t->tex.get(), t->w, t->h, t->opaque, c, box);
}

void DrawListRenderer::drawSolid(const DrawCmd& c) {
    if (fillDirect(c)) return;
    const SDL_Color col = sdlColor(c.color);
    const float fill = std::min(c.fill, 1.0f);
    const float w = c.size.x * fill, h = c.size.y;
    const float left = c.center.x - c.size.x / 2, top = c.center.y - c.size.y / 2;
    queued();
    if (c.rotation == 0) {
        SDL_SetRenderDrawBlendMode(r_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        const SDL_FRect rect{left, top, w, h};
        SDL_RenderFillRectF(r_, &rect);
        return;
    }
    const Vec2 corners[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
    verts_.clear();
    // Clockwise on screen, as the rotation field is.
    const float rad = c.rotation * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    for (const Vec2& p : corners) {
        const float dx = p.x - c.center.x, dy = p.y - c.center.y;
        verts_.push_back({{c.center.x + dx * cs - dy * sn, c.center.y + dx * sn + dy * cs}, col, {0, 0}});
    }
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, verts_.data(), 4, quad, 6);
}
void DrawListRenderer::drawLine(const DrawCmd& c, std::span<const Vec2> points) {
    if (points.size() < 2) return;
    const SDL_Color col = sdlColor(c.color);
    const float half = std::max(0.5f, std::isfinite(c.width) ? c.width / 2 : 0.5f);
    verts_.clear();
    indices_.clear();
    auto quad = [&](Vec2 a, Vec2 b, Vec2 cc, Vec2 d) {
        const int base = static_cast<int>(verts_.size());
        for (Vec2 p : {a, b, cc, d}) verts_.push_back({{p.x, p.y}, col, {0, 0}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i], b = points[i + 1];
        const Vec2 d = b - a;
        const float len = d.length();
        if (len <= 0) continue;
        const Vec2 n{-d.y / len * half, d.x / len * half};
        quad(a + n, b + n, b - n, a - n);
    }
    // Round joints, so a bent wire has no notches; small ones do not need them.
    if (half >= 1.5f) {
        const int seg = half > 6 ? 12 : 8;
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            const Vec2 p = points[i];
            const int base = static_cast<int>(verts_.size());
            verts_.push_back({{p.x, p.y}, col, {0, 0}});
            for (int k = 0; k < seg; ++k) {
                const float ang = 2 * 3.14159265358979f * k / seg;
                verts_.push_back({{p.x + std::cos(ang) * half, p.y + std::sin(ang) * half}, col, {0, 0}});
            }
            for (int k = 0; k < seg; ++k) {
                indices_.push_back(base);
                indices_.push_back(base + 1 + k);
                indices_.push_back(base + 1 + (k + 1) % seg);
            }
        }
    }
    if (indices_.empty()) return;
    queued();
    SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void DrawListRenderer::drawText(const DrawCmd& c, const DrawText& words) {
    if (words.text.empty()) return;
    const int px =
        std::clamp(static_cast<int>(std::lround(std::isfinite(c.fontSize) ? c.fontSize : 24)), 1, 512);
    const int wrap = c.size.x > 0 ? static_cast<int>(std::floor(c.size.x)) : 0;
    const int align = std::clamp(c.align, 0, 2);
    TextTex* t = textTexture(words.text, px, wrap, align, words.font);
    if (!t) return;
    const float boxLeft = c.center.x - c.size.x / 2, boxRight = c.center.x + c.size.x / 2;
    float x = c.center.x - t->w / 2.0f;
    if (align == 0)
        x = boxLeft;
    else if (align == 2)
        x = boxRight - t->w;
    const SDL_FRect box{x, c.center.y - t->h / 2.0f, static_cast<float>(t->w), static_cast<float>(t->h)};
    // Turned text would turn about the middle of its words, not of its box: the renderer does it.
    if (c.rotation == 0 && blitDirect(*t, c, box)) return;
    if (ensureTexture(*t)) drawTexture(t->tex.get(), t->w, t->h, false, c, box);
}

}  // namespace eng::sdl
