// The DrawList renderer on a software renderer over a plain surface: what lands on which pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_draw.h"

namespace {

using eng::Color;
using eng::DrawCmd;
using eng::DrawList;
using eng::Sprite;
using eng::Vec2;

struct Rgba {
    int r, g, b, a;
};

// Run twice: through the renderer alone, and with the software path that blits straight onto
// the target surface.
class DrawTest : public ::testing::TestWithParam<bool> {
  protected:
    // An SVG document as the content loader keeps it.
    static std::shared_ptr<const std::string> prepared(const std::string& text) {
        auto out = std::make_shared<std::string>();
        Vec2 size;
        std::string error;
        EXPECT_TRUE(eng::prepareSvg(text, size, *out, error)) << error;
        return out;
    }

    static constexpr int W = 200, H = 100;

    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        surf_.reset(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(surf_);
        renderer_ = SDL_CreateSoftwareRenderer(surf_.get());
        ASSERT_NE(renderer_, nullptr);
        std::string looked;
        const std::string font = eng::sdl::findFont("", "", looked);
        if (!font.empty()) {
            std::string error;
            haveFont_ = fonts_->open(font, error);
        }
        makeRenderer();
        frame_.clearColor = Color::black();
    }

    void makeRenderer() {
        std::function<SDL_Surface*()> target;
        if (GetParam()) target = [this] { return surf_.get(); };
        draw_ = std::make_unique<eng::sdl::DrawListRenderer>(
            renderer_, fonts_.get(), contentDir_, [this](const std::string& s) { logged_.push_back(s); },
            target);
    }

    void TearDown() override {
        draw_.reset();
        fonts_.reset();  // before TTF_Quit, which frees what the fonts point into
        if (renderer_) SDL_DestroyRenderer(renderer_);
        TTF_Quit();
    }

    void render() {
        draw_->draw(frame_);
        SDL_RenderPresent(renderer_);
    }

    Rgba at(int x, int y) const {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf_->pixels) + y * surf_->pitch);
        Uint8 r, g, b, a;
        SDL_GetRGBA(row[x], surf_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }

    // The pixel is this colour, give or take rounding and anti-aliasing.
    ::testing::AssertionResult near(int x, int y, Rgba want, int tol = 12) const {
        const Rgba got = at(x, y);
        if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
            std::abs(got.b - want.b) <= tol)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << "," << got.b << " not "
               << want.r << "," << want.g << "," << want.b;
    }

    static DrawCmd solid(Vec2 c, Vec2 s, Color col) {
        DrawCmd d;
        d.kind = DrawCmd::SolidQuad;
        d.center = c;
        d.size = s;
        d.color = col;
        return d;
    }

    static DrawCmd quad(const Sprite* sp, Vec2 c, Vec2 s) {
        DrawCmd d;
        d.kind = DrawCmd::SpriteQuad;
        d.sprite = sp;
        d.center = c;
        d.size = s;
        return d;
    }

    // Lit pixels (any channel above half) in a column range, for text.
    int litColumns(int x0, int x1, int& first, int& last) const {
        int n = 0;
        first = -1;
        last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < H; ++y) {
                const Rgba p = at(x, y);
                if (p.r > 128 || p.g > 128 || p.b > 128) {
                    if (first < 0) first = x;
                    last = x;
                    ++n;
                    break;
                }
            }
        return n;
    }

    eng::sdl::SurfacePtr surf_;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::Fonts> fonts_ = std::make_unique<eng::sdl::Fonts>();
    bool haveFont_ = false;
    std::string contentDir_;
    std::unique_ptr<eng::sdl::DrawListRenderer> draw_;
    std::vector<std::string> logged_;
    DrawList frame_;
};

TEST_P(DrawTest, ClearsThenDrawsCommandsInOrder) {
    frame_.clearColor = {0, 0, 1, 1};
    frame_.cmds.push_back(solid({60, 50}, {80, 60}, {1, 0, 0, 1}));
    frame_.cmds.push_back(solid({100, 50}, {40, 40}, {0, 1, 0, 1}));  // later: on top
    render();
    EXPECT_TRUE(near(2, 2, {0, 0, 255, 255}));
    EXPECT_TRUE(near(30, 50, {255, 0, 0, 255}));
    EXPECT_TRUE(near(95, 50, {0, 255, 0, 255}));
    EXPECT_TRUE(near(150, 50, {0, 0, 255, 255}));
}

TEST_P(DrawTest, ShapesCoverTheirOwnPixelsOnly) {
    struct Case {
        Sprite::Shape shape;
        float radius;
        Vec2 inside;  // pixels of the 100x100 quad at the left of the surface
        Vec2 outside;
    };
    const Case cases[] = {
        {Sprite::Shape::Rect, 0, {2, 2}, {150, 50}},      {Sprite::Shape::Circle, 0, {50, 50}, {4, 4}},
        {Sprite::Shape::Circle, 0, {50, 3}, {95, 95}},    {Sprite::Shape::RoundRect, 30, {50, 2}, {2, 2}},
        {Sprite::Shape::Triangle, 0, {50, 20}, {10, 10}}, {Sprite::Shape::Triangle, 0, {5, 97}, {90, 30}},
    };
    for (const auto& c : cases) {
        Sprite s;
        s.name = "shape";
        s.shape = c.shape;
        s.cornerRadius = c.radius;
        s.fill = {1, 1, 0, 1};
        frame_.cmds = {quad(&s, {50, 50}, {100, 100})};
        render();
        SCOPED_TRACE(static_cast<int>(c.shape));
        EXPECT_TRUE(near(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y), {255, 255, 0, 255}));
        EXPECT_TRUE(near(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y), {0, 0, 0, 255}));
    }
}

TEST_P(DrawTest, ANewDefinitionAtAnOldAddressIsDrawnAnew) {
    auto s = std::make_unique<Sprite>();
    s->name = "first";
    s->shape = Sprite::Shape::Circle;  // a shape drawn from its picture
    s->fill = {1, 0, 0, 1};
    frame_.cmds = {quad(s.get(), {100, 50}, {100, 100})};
    render();
    EXPECT_TRUE(near(100, 50, {255, 0, 0, 255}));
    // In place, as when one definition is freed and the next lands at its address.
    s->~Sprite();
    new (s.get()) Sprite();
    s->name = "second";
    s->shape = Sprite::Shape::Circle;
    s->fill = {0, 0, 1, 1};
    render();
    EXPECT_TRUE(near(100, 50, {0, 0, 255, 255}));
    EXPECT_EQ(draw_->spriteTextures(), 1u);
}

TEST_P(DrawTest, OutlineBandAroundTheFill) {
    Sprite s;
    s.name = "framed";
    s.shape = Sprite::Shape::Rect;
    s.fill = {0, 0, 1, 1};
    s.outline = {1, 1, 1, 1};
    s.outlineWidth = 6;
    frame_.cmds = {quad(&s, {50, 50}, {100, 100})};
    render();
    EXPECT_TRUE(near(2, 50, {255, 255, 255, 255}));
    EXPECT_TRUE(near(50, 97, {255, 255, 255, 255}));
    EXPECT_TRUE(near(50, 50, {0, 0, 255, 255}));
    // Drawn at half its own size (a backdrop made for a larger screen), the band is half as wide.
    s.size = {200, 200};
    frame_.cmds = {quad(&s, {150, 50}, {100, 100})};
    render();
    EXPECT_TRUE(near(101, 50, {255, 255, 255, 255}));
    EXPECT_TRUE(near(150, 98, {255, 255, 255, 255}));
    EXPECT_TRUE(near(105, 50, {0, 0, 255, 255}));
    EXPECT_TRUE(near(150, 94, {0, 0, 255, 255}));
}

TEST_P(DrawTest, TintFillAndClipShapeWhatShows) {
    // A plain rectangle is filled directly, with no texture; a rounded one goes through its picture.
    const struct {
        Sprite::Shape shape;
        size_t textures;
    } cases[] = {{Sprite::Shape::Rect, 0}, {Sprite::Shape::RoundRect, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        makeRenderer();  // nothing cached from the case before
        Sprite white;
        white.name = "white";
        white.shape = c.shape;
        white.cornerRadius = 1;
        // Tint multiplies; alpha blends over what is there.
        DrawCmd tinted = quad(&white, {25, 50}, {50, 100});
        tinted.color = {1, 0, 0, 1};
        DrawCmd half = quad(&white, {75, 50}, {50, 100});
        half.color = {1, 1, 1, 0.5f};
        // Filled halfway from the left.
        DrawCmd filled = quad(&white, {150, 25}, {100, 50});
        filled.fill = 0.5f;
        // Clipped to its lower half.
        DrawCmd clipped = quad(&white, {150, 75}, {100, 50});
        clipped.color = {0, 1, 0, 1};
        clipped.clipped = true;
        clipped.clip = {100, 76, 100, 24};
        frame_.cmds = {tinted, half, filled, clipped};
        render();
        EXPECT_TRUE(near(25, 50, {255, 0, 0, 255}));
        EXPECT_TRUE(near(75, 50, {128, 128, 128, 255}));
        EXPECT_TRUE(near(120, 25, {255, 255, 255, 255}));
        EXPECT_TRUE(near(180, 25, {0, 0, 0, 255}));
        EXPECT_TRUE(near(150, 90, {0, 255, 0, 255}));
        EXPECT_TRUE(near(150, 60, {0, 0, 0, 255}));
        EXPECT_EQ(draw_->spriteTextures(), c.textures);  // one definition, one texture at most
    }
}

// The engine hands a camera's sprites over as a run: each lands as its own command would.
TEST_P(DrawTest, ASpriteRunDrawsWhatItsSpritesDrawAsCommands) {
    Sprite round;
    round.name = "round";
    round.shape = Sprite::Shape::RoundRect;
    round.cornerRadius = 1;
    const eng::Rect clip{10, 5, 170, 80};
    struct One {
        const Sprite* sprite;
        Vec2 center, size;
        Color color;
        float rotation;
        bool flipX;
    } ones[] = {
        {&round, {40, 40}, {60, 50}, {1, 0, 0, 1}, 0, false},
        {nullptr, {70, 50}, {50, 70}, {0, 1, 0, 0.5f}, 30, false},  // a solid quad, half see-through
        {&round, {150, 60}, {90, 30}, {0, 0, 1, 1}, -45, true},
        {&round, {100, 50}, {200, 100}, {1, 1, 1, 0}, 0, false},  // clear: nothing
        {&round, {190, 90}, {40, 40}, {1, 1, 0, 1}, 0, false},    // half outside the clip
    };
    std::vector<Rgba> asCommands;
    for (const bool asRun : {false, true}) {
        SCOPED_TRACE(asRun);
        makeRenderer();
        frame_.clear();
        frame_.cmds = {solid({100, 50}, {200, 100}, {0.2f, 0.2f, 0.2f, 1})};
        DrawCmd run;
        run.kind = DrawCmd::SpriteRun;
        run.clipped = true;
        run.clip = clip;
        for (const One& o : ones) {
            if (asRun) {
                frame_.sprites.push_back({o.sprite, 7, o.center, o.size, o.color, o.rotation, o.flipX});
                continue;
            }
            DrawCmd d = quad(o.sprite, o.center, o.size);
            d.kind = o.sprite ? DrawCmd::SpriteQuad : DrawCmd::SolidQuad;
            d.color = o.color;
            d.rotation = o.rotation;
            d.flipX = o.flipX;
            d.clipped = true;
            d.clip = clip;
            frame_.cmds.push_back(d);
        }
        run.count = static_cast<uint32_t>(frame_.sprites.size());
        if (asRun) frame_.cmds.push_back(run);
        render();
        std::vector<Rgba> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(at(x, y));
        if (!asRun) {
            asCommands = pixels;
            EXPECT_TRUE(near(40, 40, {255, 0, 0, 255}));
            EXPECT_TRUE(near(195, 95, {51, 51, 51, 255}));  // clipped away
            continue;
        }
        int differ = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const Rgba a = pixels[i], b = asCommands[i];
            differ += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        }
        EXPECT_EQ(differ, 0);
    }
}

TEST_P(DrawTest, NothingOfAnEmptyClipOrZeroFill) {
    DrawCmd a = solid({100, 50}, {200, 100}, {1, 1, 1, 1});
    a.clipped = true;
    a.clip = {50, 50, 0, 0};
    DrawCmd b = solid({100, 50}, {200, 100}, {1, 1, 1, 1});
    b.fill = 0;
    frame_.cmds = {a, b};
    render();
    EXPECT_TRUE(near(100, 50, {0, 0, 0, 255}));
    EXPECT_TRUE(near(50, 50, {0, 0, 0, 255}));
}

TEST_P(DrawTest, RotationTurnsQuadsClockwiseAboutTheirCentre) {
    Sprite bar;
    bar.name = "bar";
    for (DrawCmd::Kind kind : {DrawCmd::SolidQuad, DrawCmd::SpriteQuad}) {
        SCOPED_TRACE(kind);
        DrawCmd c = solid({100, 50}, {80, 10}, {1, 1, 1, 1});
        c.kind = kind;
        c.sprite = kind == DrawCmd::SpriteQuad ? &bar : nullptr;
        c.rotation = 90;
        frame_.cmds = {c};
        render();
        EXPECT_TRUE(near(100, 15, {255, 255, 255, 255}));
        EXPECT_TRUE(near(100, 85, {255, 255, 255, 255}));
        EXPECT_TRUE(near(135, 50, {0, 0, 0, 255}));
    }
}

TEST_P(DrawTest, LinesHaveTheirWidthAndJoints) {
    DrawCmd l;
    l.width = 8;
    l.color = {0, 1, 1, 1};
    const Vec2 through[] = {{10, 20}, {150, 20}, {150, 90}};
    frame_.clear();
    frame_.addLine(l, through);
    render();
    EXPECT_TRUE(near(80, 20, {0, 255, 255, 255}));
    EXPECT_TRUE(near(80, 23, {0, 255, 255, 255}));
    EXPECT_TRUE(near(80, 30, {0, 0, 0, 255}));
    EXPECT_TRUE(near(150, 60, {0, 255, 255, 255}));
    EXPECT_TRUE(near(152, 18, {0, 255, 255, 255}));  // the outer corner of the bend is filled
    EXPECT_TRUE(near(100, 60, {0, 0, 0, 255}));
}

TEST_P(DrawTest, TextIsTintedAndAlignedInItsBox) {
    if (!haveFont_) GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case {
        int align;
        int minFirst, maxFirst, minLast, maxLast;  // where the lit columns may start and end
    };
    // The box runs from x 20 to 180.
    const Case cases[] = {{0, 20, 26, 21, 120}, {1, 40, 100, 100, 160}, {2, 80, 180, 174, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        DrawCmd t;
        t.fontSize = 24;
        t.center = {100, 50};
        t.size = {160, 40};
        t.align = c.align;
        t.color = {1, 0, 0, 1};
        frame_.clear();
        frame_.addText(t, "Hollow");
        render();
        int first, last;
        EXPECT_GT(litColumns(0, W, first, last), 10);
        EXPECT_GE(first, c.minFirst);
        EXPECT_LE(first, c.maxFirst);
        EXPECT_GE(last, c.minLast);
        EXPECT_LE(last, c.maxLast);
        // Tinted red: no lit pixel is green or blue.
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) ASSERT_LT(at(x, y).g, 40) << x << "," << y;
    }
    EXPECT_EQ(draw_->textTextures(), 3u);  // one per alignment; the colour is a tint
}

TEST_P(DrawTest, AFontRoleDrawsInItsFaceOrFallsBackToDejaVu) {
    if (!haveFont_) GTEST_SKIP() << "DejaVu Sans is not installed";
    // An unknown role, or a face that is not installed, is the default font: never no text.
    EXPECT_EQ(fonts_->facePath("no such role"), fonts_->path());
    EXPECT_EQ(eng::sdl::findFace("no such role", ""), "");
    auto litWidth = [&](const std::string& font) {
        DrawCmd t;
        t.fontSize = 28;
        t.center = {100, 50};
        t.size = {200, 60};
        frame_.clear();
        frame_.addText(t, "Hollow House", font);
        render();
        int first, last;
        return litColumns(0, W, first, last);
    };
    const int dejavu = litWidth("");
    EXPECT_GT(dejavu, 20);
    EXPECT_EQ(litWidth("no such role"), dejavu);
    for (const char* role : {"text", "title"}) {
        SCOPED_TRACE(role);
        const int w = litWidth(role);
        EXPECT_GT(w, 20);
        if (eng::sdl::findFace(role, "").empty()) {
            EXPECT_EQ(w, dejavu);
        } else {
            EXPECT_NE(fonts_->facePath(role), fonts_->path());
            EXPECT_NE(w, dejavu);  // another face sets the same words to another width
        }
    }
}

TEST_P(DrawTest, LongTextWrapsToTheBoxWidth) {
    if (!haveFont_) GTEST_SKIP() << "DejaVu Sans is not installed";
    DrawCmd t;
    t.fontSize = 16;
    t.center = {100, 50};
    t.size = {120, 90};
    frame_.clear();
    frame_.addText(t, "the door is locked from the other side");
    render();
    int first, last;
    litColumns(0, W, first, last);
    EXPECT_GE(first, 38);
    EXPECT_LE(last, 162);
}

TEST_P(DrawTest, TextSpriteDrawsItsWordsOverItsFill) {
    if (!haveFont_) GTEST_SKIP() << "DejaVu Sans is not installed";
    Sprite s;
    s.name = "label";
    s.shape = Sprite::Shape::Text;
    s.size = {200, 100};
    s.fill = {0, 0, 1, 1};
    s.text = "OPEN";
    s.fontSize = 60;
    s.textColor = {1, 1, 1, 1};
    frame_.cmds = {quad(&s, {100, 50}, {200, 100})};
    render();
    EXPECT_TRUE(near(3, 3, {0, 0, 255, 255}));
    int white = 0;
    for (int x = 40; x < 160; ++x)
        for (int y = 20; y < 80; ++y)
            if (at(x, y).r > 200 && at(x, y).b > 200) ++white;
    EXPECT_GT(white, 200);
}

TEST_P(DrawTest, SpriteFilesStayBelowTheContentFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("hh_draw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites");
    {
        eng::sdl::SurfacePtr bmp(SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(bmp.get(), nullptr, SDL_MapRGBA(bmp->format, 0, 200, 0, 255));
        ASSERT_EQ(SDL_SaveBMP(bmp.get(), (dir / "sprites" / "green.bmp").c_str()), 0);
    }
    contentDir_ = dir.string();
    makeRenderer();
    Sprite ok, escape;
    ok.name = "ok";
    ok.shape = escape.shape = Sprite::Shape::File;
    ok.file = "sprites/green.bmp";
    escape.name = "escape";
    escape.file = "../" + dir.filename().string() + "/sprites/green.bmp";
    frame_.cmds = {quad(&ok, {50, 50}, {100, 100}), quad(&escape, {150, 50}, {100, 100})};
    render();
    render();
    EXPECT_TRUE(near(50, 50, {0, 200, 0, 255}));
    EXPECT_TRUE(near(150, 50, {255, 0, 255, 255}));  // refused: the placeholder instead
    ASSERT_EQ(logged_.size(), 1u);                   // said once, not every frame
    EXPECT_NE(logged_[0].find("escape"), std::string::npos);
    EXPECT_NE(logged_[0].find("leaves the content folder"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_P(DrawTest, AnImageThatIsNotWhatItSaysDrawsThePlaceholderUndecoded) {
    const auto dir = std::filesystem::temp_directory_path() / ("hh_draw_bad_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites");
    // A small file whose header declares 16000x16000 pixels: decoded, about a gigabyte of surface.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0", 29);
    huge += std::string(4096, '\0');
    std::ofstream(dir / "sprites" / "huge.png", std::ios::binary) << huge;
    std::ofstream(dir / "sprites" / "garbage.png", std::ios::binary) << "this is no picture at all";
    contentDir_ = dir.string();
    makeRenderer();
    Sprite a, b;
    a.name = "huge";
    b.name = "garbage";
    a.shape = b.shape = Sprite::Shape::File;
    a.file = "sprites/huge.png";
    b.file = "sprites/garbage.png";
    frame_.cmds = {quad(&a, {50, 50}, {100, 100}), quad(&b, {150, 50}, {100, 100})};
    render();
    EXPECT_TRUE(near(50, 50, {255, 0, 255, 255}));
    EXPECT_TRUE(near(150, 50, {255, 0, 255, 255}));
    ASSERT_EQ(logged_.size(), 2u);
    std::sort(logged_.begin(), logged_.end());
    EXPECT_NE(logged_[0].find("garbage.png: not a PNG file"), std::string::npos) << logged_[0];
    EXPECT_NE(logged_[1].find("huge.png: declares 16000x16000 pixels"), std::string::npos) << logged_[1];
    std::filesystem::remove_all(dir);
}

TEST_P(DrawTest, SvgSpritesAreRasterisedAtTheSizeShown) {
    Sprite s;
    s.name = "halves";
    s.shape = Sprite::Shape::Svg;
    s.size = {10, 10};
    // Red left half, blue right half, with a gradient strip along the top.
    s.svg = prepared(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><defs>)svg"
        R"svg(<linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="#000000"/>)svg"
        R"svg(<stop offset="1" stop-color="#ffffff"/></linearGradient></defs>)svg"
        R"svg(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/><rect x="5" y="0" width="5" height="10" fill="#0000ff"/>)svg"
        R"svg(<rect x="0" y="0" width="10" height="1" fill="url(#g)"/></svg>)svg");
    // Made ready before the frame, at the size it will be shown.
    draw_->prepare({{&s, {200, 100}}});
    EXPECT_EQ(draw_->svgRasters(), 1u);
    frame_.cmds = {quad(&s, {100, 50}, {200, 100})};
    render();
    EXPECT_EQ(draw_->svgRasters(), 1u);  // the frame drew what was ready
    // Drawn at 200x100, not a 10x10 picture blown up: the halves meet in one pixel column.
    EXPECT_TRUE(near(98, 50, {255, 0, 0, 255}, 4));
    EXPECT_TRUE(near(101, 50, {0, 0, 255, 255}, 4));
    EXPECT_TRUE(near(5, 5, {0, 0, 0, 255}, 24));
    EXPECT_TRUE(near(194, 5, {255, 255, 255, 255}, 24));
    EXPECT_GT(at(100, 5).r, 100);  // a gradient, not two flat colours
    EXPECT_LT(at(100, 5).r, 160);
    // A size close to one it has (a pulse) uses it; a much larger one (a close-up) gets its own.
    frame_.cmds = {quad(&s, {100, 50}, {210, 104})};
    render();
    EXPECT_EQ(draw_->svgRasters(), 1u);
    frame_.cmds = {quad(&s, {100, 50}, {400, 200})};
    render();
    EXPECT_EQ(draw_->svgRasters(), 2u);
    EXPECT_TRUE(logged_.empty());
}

// A picture zooming in frame by frame (the film's slides) is drawn from the one raster made ready
// at its largest size, scaled as it is drawn: no new raster and no scaled copy kept a frame.
TEST_P(DrawTest, AZoomIsScaledFromOneRasterFrameByFrame) {
    Sprite s;
    s.name = "halves";
    s.shape = Sprite::Shape::Svg;
    s.size = {10, 10};
    s.svg = prepared(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)svg"
        R"svg(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/><rect x="5" y="0" width="5" height="10" fill="#0000ff"/>)svg"
        R"svg(</svg>)svg");
    draw_->prepare({{&s, {230, 115}}});
    ASSERT_EQ(draw_->svgRasters(), 1u);
    for (int i = 0; i <= 30; ++i) {
        const float k = 1 + 0.15f * static_cast<float>(i) / 30;
        frame_.cmds = {quad(&s, {100, 50}, {200 * k, 100 * k})};
        render();
        // Wherever the zoom is, the halves meet at the centre and the picture fills the screen.
        ASSERT_TRUE(near(96, 50, {255, 0, 0, 255}, 4)) << "frame " << i;
        ASSERT_TRUE(near(104, 50, {0, 0, 255, 255}, 4)) << "frame " << i;
        ASSERT_TRUE(near(0, 0, {255, 0, 0, 255}, 4)) << "frame " << i;
        ASSERT_TRUE(near(W - 1, H - 1, {0, 0, 255, 255}, 4)) << "frame " << i;
    }
    EXPECT_EQ(draw_->svgRasters(), 1u);
    EXPECT_LE(draw_->cachedVariants(), 1u);  // at most the copy of its first, resting frame
    EXPECT_TRUE(logged_.empty());
}

// A backdrop kept at a quarter of its size and shown across the screen: scaled up, mirrored and
// tinted, it reaches every edge in its own colours (nothing of the clear colour shows through).
TEST_P(DrawTest, AnOpaquePictureKeptSmallIsShownLargeToItsEdges) {
    Sprite s;
    s.name = "halves";
    s.shape = Sprite::Shape::Svg;
    s.size = {10, 10};
    s.detail = 0.25f;
    s.svg = prepared(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)svg"
        R"svg(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/><rect x="5" y="0" width="5" height="10" fill="#0000ff"/>)svg"
        R"svg(</svg>)svg");
    frame_.clearColor = Color{0, 1, 0, 1};
    struct Case {
        bool flip;
        Color tint;
        Rgba left, right;
    };
    const Case cases[] = {
        {false, Color::white(), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {true, Color::white(), {0, 0, 255, 255}, {255, 0, 0, 255}},
        {false, Color{0.5f, 1, 0.5f, 1}, {128, 0, 0, 255}, {0, 0, 128, 255}},
    };
    for (const Case& k : cases) {
        DrawCmd d = quad(&s, {100, 50}, {200, 100});
        d.flipX = k.flip;
        d.color = k.tint;
        frame_.cmds = {d};
        render();
        for (int y : {0, 50, H - 1}) {
            EXPECT_TRUE(near(0, y, k.left, 4)) << "flip " << k.flip;
            EXPECT_TRUE(near(90, y, k.left, 4)) << "flip " << k.flip;
            EXPECT_TRUE(near(110, y, k.right, 4)) << "flip " << k.flip;
            EXPECT_TRUE(near(W - 1, y, k.right, 4)) << "flip " << k.flip;
        }
        // Where the halves meet, a blend of the two, as a picture scaled up smoothly shows.
        const Rgba mid = at(100, 50);
        EXPECT_GT(mid.r + mid.b, 100) << "flip " << k.flip;
        EXPECT_LT(mid.g, 8) << "flip " << k.flip;
    }
    EXPECT_EQ(draw_->svgRasters(), 1u);  // one raster at a quarter size serves them all
    EXPECT_TRUE(logged_.empty());
}

TEST_P(DrawTest, AnSvgThatCannotBeDrawnIsAPlaceholderSaidOnce) {
    Sprite s;
    s.name = "junk";
    s.file = "art/junk.svg";
    s.shape = Sprite::Shape::Svg;
    s.svg = std::make_shared<const std::string>("<svg this is not a drawing at all");
    frame_.cmds = {quad(&s, {100, 50}, {200, 100})};
    render();
    render();
    EXPECT_TRUE(near(100, 50, {255, 0, 255, 255}));
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("junk"), std::string::npos);
}

TEST_P(DrawTest, APictureWiderThanTheScreenShowsTheSamePixelsAndKeepsOnlyWhatShows) {
    Sprite s;
    s.name = "wide";
    s.shape = Sprite::Shape::Svg;
    s.size = {40, 10};
    // Four bands, red, green, blue and white, with a gradient along the bottom.
    s.svg = prepared(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10"><defs>)svg"
        R"svg(<linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="#000000"/>)svg"
        R"svg(<stop offset="1" stop-color="#ffffff"/></linearGradient></defs>)svg"
        R"svg(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/><rect x="10" y="0" width="10" height="10" fill="#00ff00"/>)svg"
        R"svg(<rect x="20" y="0" width="10" height="10" fill="#0000ff"/><rect x="30" y="0" width="10" height="10" fill="#ffffff"/>)svg"
        R"svg(<rect x="0" y="9" width="40" height="1" fill="url(#g)"/></svg>)svg");
    // 800x100 on the 200x100 screen, its left edge 300 pixels off it: the screen shows columns 300
    // to 499 of the picture (green, then blue); clipped to the screen's right half, the left half
    // stays clear. Then tinted and then mirrored, which are kept apart.
    DrawCmd d = quad(&s, {100, 50}, {800, 100});
    d.clipped = true;
    d.clip = {100, 0, 100, 100};
    frame_.cmds = {d};
    render();
    EXPECT_TRUE(near(50, 50, {0, 0, 0, 255}, 4));
    EXPECT_TRUE(near(110, 50, {0, 0, 255, 255}, 4));  // column 410
    EXPECT_TRUE(near(190, 50, {0, 0, 255, 255}, 4));
    d.clipped = false;
    frame_.cmds = {d};
    render();
    EXPECT_TRUE(near(10, 50, {0, 255, 0, 255}, 4));   // column 310
    EXPECT_TRUE(near(98, 50, {0, 255, 0, 255}, 4));   // column 398
    EXPECT_TRUE(near(102, 50, {0, 0, 255, 255}, 4));  // column 402
    EXPECT_GT(at(100, 99).r, 100);                    // the gradient at column 400: half way
    EXPECT_LT(at(100, 99).r, 156);
    d.color = {1, 0, 0, 1};
    frame_.cmds = {d};
    render();
    EXPECT_TRUE(near(10, 50, {0, 0, 0, 255}, 4));  // green through a red tint
    EXPECT_TRUE(near(110, 50, {0, 0, 0, 255}, 4));
    EXPECT_GT(at(100, 99).r, 100);
    if (GetParam()) {
        // The copies as landed on the screen hold no more than the screen.
        EXPECT_LE(draw_->variantPixels(), static_cast<size_t>(3 * W * H));
    }
    EXPECT_TRUE(logged_.empty());
}

TEST_P(DrawTest, PicturesNotWantedNorShownLatelyGoPastTheBudgetAndComeBackWhenShown) {
    // Three drawings of 200x100 pixels (80 KB each) and a budget of two of them.
    Sprite s[3];
    const char* colours[3] = {"#ff0000", "#00ff00", "#0000ff"};
    for (int i = 0; i < 3; ++i) {
        s[i].name = std::string("plain") + std::to_string(i);
        s[i].shape = Sprite::Shape::Svg;
        s[i].size = {20, 10};
        s[i].svg =
            prepared(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)") +
                     R"(<rect x="0" y="0" width="20" height="10" fill=")" + colours[i] + R"("/></svg>)");
    }
    draw_->setPictureBudget(2 * W * H * 4);
    draw_->prepare({{&s[0], {200, 100}}, {&s[1], {200, 100}}, {&s[2], {200, 100}}});
    draw_->want({{&s[0], {200, 100}}});
    EXPECT_EQ(draw_->svgRasters(), 3u);
    // Nothing goes while it was drawn (or made) a moment ago.
    frame_.cmds = {quad(&s[0], {100, 50}, {200, 100})};
    render();
    EXPECT_EQ(draw_->pictureBytes(), static_cast<size_t>(3 * W * H * 4));
    // A few seconds of frames later the two not wanted have gone; the wanted one stays, though it
    // is not drawn either.
    frame_.cmds.clear();
    for (int i = 0; i < 130; ++i) render();
    EXPECT_EQ(draw_->pictureBytes(), static_cast<size_t>(W * H * 4));
    // One of them shown again is drawn anew, in the same frame: never a missing picture.
    frame_.cmds = {quad(&s[2], {100, 50}, {200, 100})};
    render();
    EXPECT_EQ(draw_->svgRasters(), 4u);
    EXPECT_TRUE(near(100, 50, {0, 0, 255, 255}, 4));
    EXPECT_TRUE(logged_.empty());
}

// Large drawings are rasterised in bands of rows side by side. Put together, the bands are the
// picture drawn whole: no seam and nothing moved. The rasteriser steps each edge afresh from a
// band's first row, so a pixel on an edge may come out a few steps apart (the edge placed a small
// fraction of a pixel otherwise; most on long, nearly level edges like the fixture's).
TEST(SvgBands, BandsPutTogetherAreThePictureDrawnWhole) {
    auto prepared = [](const std::string& text) {
        auto out = std::make_shared<std::string>();
        Vec2 size;
        std::string error;
        EXPECT_TRUE(eng::prepareSvg(text, size, *out, error)) << error;
        return out;
    };
    std::vector<Sprite> drawings;
    {
        Sprite s;
        s.name = "fixture";
        s.shape = Sprite::Shape::Svg;
        // A viewBox away from the origin, a radial gradient, a slanted shape, a ring and a disc
        // across the band borders.
        s.svg = prepared(
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-50 20 300 170"><defs>)svg"
            R"svg(<radialGradient id="r" cx="50%" cy="50%" r="60%"><stop offset="0" stop-color="#c08040"/>)svg"
            R"svg(<stop offset="1" stop-color="#100810" stop-opacity="0.4"/></radialGradient></defs>)svg"
            R"svg(<rect x="-50" y="20" width="300" height="170" fill="url(#r)"/>)svg"
            R"svg(<path d="M-40 30 L240 120 L60 185 Z" fill="#3060a0" fill-opacity="0.7"/>)svg"
            R"svg(<circle cx="100" cy="62" r="30" fill="none" stroke="#ffffff" stroke-width="3"/>)svg"
            R"svg(<circle cx="20" cy="147" r="22" fill="#80ff80"/></svg>)svg");
        drawings.push_back(s);
    }
    // And the house's own large drawings, as shipped.
    eng::Assets assets;
    assets.load(HH_TEST_SOURCE_DIR "/../../content");
    for (const char* name : {"room_floor", "fx_vignette", "panel_dark", "room_wall_hall", "room_wall_study"})
        if (const Sprite* s = assets.sprite(name)) drawings.push_back(*s);
    ASSERT_GE(drawings.size(), 3u);
    const int W = 600, H = 397;  // rows that do not divide evenly
    for (const Sprite& s : drawings) {
        SCOPED_TRACE(s.name);
        std::string error;
        eng::sdl::SurfacePtr whole = eng::sdl::rasterizeSvg(s, W, H, error);
        ASSERT_TRUE(error.empty()) << error;
        const int cuts[] = {0, 1, 99, 200, 333, H};
        int worst = 0, apart = 0;
        for (size_t b = 0; b + 1 < std::size(cuts); ++b) {
            const int top = cuts[b], rows = cuts[b + 1] - cuts[b];
            eng::sdl::SurfacePtr band = eng::sdl::rasterizeSvgBand(s, W, H, top, rows);
            ASSERT_TRUE(band) << "rows " << top << "+" << rows;
            ASSERT_EQ(band->w, W);
            ASSERT_EQ(band->h, rows);
            for (int y = 0; y < rows; ++y) {
                const auto* a = static_cast<const uint8_t*>(whole->pixels) + (top + y) * whole->pitch;
                const auto* c = static_cast<const uint8_t*>(band->pixels) + y * band->pitch;
                for (int x = 0; x < W * 4; ++x) {
                    const int d = std::abs(a[x] - c[x]);
                    worst = std::max(worst, d);
                    apart += d > 2;
                }
            }
        }
        EXPECT_LE(worst, s.name == "fixture" ? 40 : 10);
        EXPECT_LE(apart, W * H * 4 / 100);  // a seam or a shift would be whole rows of them
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DrawTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Direct" : "Renderer";
                         });

}  // namespace
