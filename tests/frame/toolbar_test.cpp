#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "image_strip.h"
#include "image_toolbar.h"
#include "resource_set.h"
#include "shell_fixture.h"
#include "skinned_rebar.h"

namespace velloc {
namespace {

QImage KeyedStrip(int images, int width, int height) {
    QImage strip(images * width, height, QImage::Format_RGB888);
    strip.fill(kTransparentColour);
    for (int i = 0; i < images; ++i)
        strip.setPixelColor(i * width + width / 2, height / 2, QColor(10 * i, 0, 0));
    return strip;
}

TEST(ImageStrip, CutsByWidthAndMakesTheKeyColourTransparent) {
    const std::vector<QPixmap> images = CutImageStrip(KeyedStrip(3, 28, 20), 28);
    ASSERT_EQ(images.size(), 3u);
    for (size_t i = 0; i < images.size(); ++i) {
        const QImage image = images[i].toImage();
        EXPECT_EQ(image.size(), QSize(28, 20));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(QColor(image.pixel(14, 10)), QColor(10 * int(i), 0, 0));
    }
    // A strip with a remainder keeps the whole images only; widths that do not fit give nothing.
    EXPECT_EQ(CutImageStrip(KeyedStrip(3, 28, 20), 40).size(), 2u);
    EXPECT_TRUE(CutImageStrip(KeyedStrip(3, 28, 20), 0).empty());
    EXPECT_TRUE(CutImageStrip(KeyedStrip(1, 28, 20), 29).empty());
    EXPECT_TRUE(CutImageStrip(QImage(), 16).empty());
}

class ToolBarTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(set_.Load(TestShell::ProgramFolder() + "resDll/enResDll.rcc")); }
    ResourceSet set_;
};

TEST_F(ToolBarTest, SetImagesUsesTheThreeBitmapsAndKeepsOwnImagesOnFailure) {
    QAction sink;
    ImageToolBar bar(QStringLiteral("toolbar186"), nullptr);
    ASSERT_TRUE(bar.LoadToolBar(set_, 186, [&](int) { return &sink; }));
    EXPECT_EQ(bar.iconSize(), QSize(16, 16));  // the toolbar's own images
    const qint64 ownKey = bar.ButtonAction(0)->icon().cacheKey();

    EXPECT_FALSE(bar.SetImages(set_, 28, 191, 190, 999));  // a missing disabled bitmap fails the whole step
    EXPECT_FALSE(bar.SetImages(set_, 28, 999, 190, 189));
    EXPECT_EQ(bar.ButtonAction(0)->icon().cacheKey(), ownKey);
    EXPECT_EQ(bar.iconSize(), QSize(16, 16));

    ASSERT_TRUE(bar.SetImages(set_, 28, 191, 190, 189));
    EXPECT_EQ(bar.iconSize(), QSize(28, 28));
    const QIcon icon = bar.ButtonAction(0)->icon();
    const QImage normal = icon.pixmap(QSize(28, 28), QIcon::Normal).toImage();
    const QImage hot = icon.pixmap(QSize(28, 28), QIcon::Active).toImage();
    const QImage disabled = icon.pixmap(QSize(28, 28), QIcon::Disabled).toImage();
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);  // the keyed corner is transparent
    EXPECT_NE(normal, hot);
    EXPECT_NE(normal, disabled);
    // Separators take no image index: the button after the first separator shows image 5.
    EXPECT_EQ(bar.ButtonCommand(5), 0);
    EXPECT_EQ(bar.ButtonImage(6), 5);
    // Without a disabled bitmap (id 0) the step still succeeds.
    EXPECT_TRUE(bar.SetImages(set_, 28, 191, 190, 0));
}

TEST(SkinnedRebar, TilesTheSkinAndFallsBackWithoutIt) {
    QTemporaryDir dir;
    QImage skin(4, 10, QImage::Format_RGB888);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 4; ++x)
            skin.setPixelColor(x, y, QColor(20 * y, 100 + x, 50));
    const QString path = dir.filePath("toolBarBack.bmp");
    ASSERT_TRUE(skin.save(path, "BMP"));

    SkinnedRebar rebar(path, nullptr);
    QImage out(40, 30, QImage::Format_RGB888);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        rebar.PaintBackground(p, out.size());
    }
    // Top two rows are the skin's rows 0 and 1; below them rows from 1 down repeat (period 9).
    EXPECT_EQ(QColor(out.pixel(21, 0)), QColor(0, 101, 50));
    EXPECT_EQ(QColor(out.pixel(21, 1)), QColor(20, 101, 50));
    EXPECT_EQ(QColor(out.pixel(21, 5)), QColor(20 * 6, 101, 50));
    EXPECT_EQ(QColor(out.pixel(22, 14)), QColor(20 * 6, 102, 50));  // 14 = 9 + 5
    // The bottom rows are the skin's lowest rows.
    EXPECT_EQ(QColor(out.pixel(23, 29)), QColor(180, 103, 50));

    SkinnedRebar missing(dir.filePath("none.bmp"), nullptr);
    QImage fallback(40, 30, QImage::Format_RGB888);
    fallback.fill(Qt::black);
    {
        QPainter p(&fallback);
        missing.PaintBackground(p, fallback.size());
    }
    EXPECT_TRUE(missing.Skin().isNull());
    EXPECT_NE(QColor(fallback.pixel(20, 15)), QColor(Qt::black));
}

}  // namespace
}  // namespace velloc
