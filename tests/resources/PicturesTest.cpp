// Every picture the windows name exists in the resources, is a valid SVG
// drawn for its pixel size, and renders through Picture() at its size and at
// twice the pixels.
#include "Kitcatalog.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A resource path and the size the picture is drawn for. The same numbers are checked against the
// SVG's viewBox and against the rendered pixmap.
struct Entry {
    const char* path;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Entry.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Entry& e, std::ostream* out) { *out << e.path << " " << e.width << "x" << e.height; }

// The tool-bar pictures, as the kit table gives them to its buttons.
std::vector<const char*> ToolbarPictures() {
    std::vector<const char*> paths;
    for (const kits::KitRow& row : kits::KitTable())
        if (row.ToolButton) paths.push_back(row.Picture);
    return paths;
}

// Feeds both the parameterized tests and the comparison with the resource folder. A picture added
// to the resources has to be listed here once, with its size; left out or listed twice, it makes
// ResourcesHoldExactlyTheNamedPictures fail.
std::vector<Entry> AllPictures() {
    std::vector<Entry> all;
    for (const char* path : ToolbarPictures()) all.push_back({path, 32, 32});
    all.push_back({pictures::ProgramIcon, 64, 64});
    all.push_back({pictures::About, 96, 96});
    for (const char* path : {pictures::KitTemperature1, pictures::KitTemperature4, pictures::KitMax1236,
                             pictures::KitThermistor, pictures::KitEeprom, pictures::KitCounters}) {
        all.push_back({path, 96, 96});
    }
    for (const char* path : pictures::AdcCircuits) all.push_back({path, 96, 96});
    for (const char* path : pictures::PhCircuits) all.push_back({path, 96, 96});
    all.push_back({pictures::ThermistorDivider, 96, 96});
    for (const char* path : pictures::SpinFrames) all.push_back({path, 11, 3});
    for (const char* path : {pictures::LedOff, pictures::LedOn, pictures::SwitchOpen, pictures::SwitchClosed}) {
        all.push_back({path, 32, 32});
    }
    all.push_back({pictures::DigitalIoLeft, 96, 96});
    all.push_back({pictures::DigitalIoRight, 96, 96});
    all.push_back({pictures::CheckMark, 16, 16});
    return all;
}

// Collects the warnings Qt SVG prints for what it cannot draw (unknown
// elements, unresolved references) while an object of this class lives.
class WarningCatcher {
public:
    WarningCatcher() {
        // The list is static and outlives each catcher, so texts from an earlier test have to be
        // dropped first.
        messages().clear();
        previous_ = qInstallMessageHandler(&WarningCatcher::Handle);
    }
    // Puts back the handler found at construction, so nested catchers must end in reverse order.
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    // A copy would restore the previous handler a second time, possibly while another catcher is
    // active.
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;
    // Static because Qt takes a plain function pointer as handler, which cannot carry an object.
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

private:
    // Keeps warnings and worse, drops debug and info texts, and passes nothing on to the previous
    // handler, so the caught texts don't reach the test output.
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) messages().append(text);
    }
    QtMessageHandler previous_;
};

// True at the first pixel that is not fully transparent. A null image has no rows and gives false.
bool HasVisiblePixel(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0) return true;
        }
    }
    return false;
}

// Converts to one fixed format because QImage also compares formats; two pictures then differ only
// by size or pixels. A picture that can't be drawn gives a null image, and two null images are
// equal, so the "look different" checks fail for them as well.
QImage Rendered(const char* path, int width, int height) {
    return pictures::Picture(path, width, height).toImage().convertToFormat(QImage::Format_ARGB32);
}

class EveryPicture : public ::testing::TestWithParam<Entry> {};

TEST_P(EveryPicture, IsAValidSvgDrawnForItsPixelSize) {
    const Entry e = GetParam();
    QFile file(QString::fromUtf8(e.path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "not in the resources";
    const QByteArray text = file.readAll();
    // Self-contained: no embedded or linked images, no reference outside the file.
    EXPECT_FALSE(text.contains("<image")) << "refers to a raster image";
    EXPECT_FALSE(text.contains("href=\"http")) << "refers to a web address";
    EXPECT_FALSE(text.contains("href=\"file")) << "refers to a file";

    // Installed before the renderer is made, because Qt can warn both while it parses the text and
    // while it draws.
    WarningCatcher catcher;
    QSvgRenderer renderer(text);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, e.width, e.height)) << "the viewBox is not the pixel grid";
    QImage probe(e.width, e.height, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    // Drawn only to provoke warnings; the pixels of the probe are not looked at.
    renderer.render(&painter);
    painter.end();
    EXPECT_TRUE(WarningCatcher::messages().isEmpty()) << WarningCatcher::messages().join('\n').toStdString();
}

TEST_P(EveryPicture, RendersAtItsSizeAndAtTwiceThePixels) {
    const Entry e = GetParam();
    const QPixmap normal = pictures::Picture(e.path, e.width, e.height);
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal.size(), QSize(e.width, e.height));
    EXPECT_DOUBLE_EQ(normal.devicePixelRatio(), 1.0);
    const QImage image = normal.toImage();
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_TRUE(HasVisiblePixel(image)) << "renders fully transparent";

    // The ratio multiplies the pixels but not the logical size: a 32 by 32 picture becomes 64 by
    // 64 pixels at ratio 2 and still takes up 32 by 32 in a window.
    const QPixmap sharp = pictures::Picture(e.path, e.width, e.height, 2.0);
    ASSERT_FALSE(sharp.isNull());
    EXPECT_EQ(sharp.size(), QSize(2 * e.width, 2 * e.height));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(e.width, e.height));
    EXPECT_TRUE(HasVisiblePixel(sharp.toImage()));
}

// Builds the test name from the path, since GoogleTest accepts only letters, digits and
// underscores there. A path such as ":/pictures/a/b-c.svg" gives "a_b_c". Names must be unique, so
// two paths may not differ in punctuation alone.
std::string EntryName(const ::testing::TestParamInfo<Entry>& info) {
    std::string name;
    // Skips the 11 characters of the prefix without comparing them, so each path in the list has
    // to start with it.
    for (const char* c = info.param.path + std::string_view(":/pictures/").size(); *c != '\0'; ++c) {
        // Compares the whole rest of the path, so only a ".svg" at the very end stops the loop.
        if (std::string_view(c) == ".svg") break;
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// The list is built while the tests are registered, before the first one runs.
INSTANTIATE_TEST_SUITE_P(Resources, EveryPicture, ::testing::ValuesIn(AllPictures()), EntryName);

TEST(Pictures, ResourcesHoldExactlyTheNamedPictures) {
    QSet<QString> named;
    for (const Entry& e : AllPictures()) named.insert(QString::fromUtf8(e.path));
    // A set holds a repeated path once, so a smaller size than the list's reveals a duplicate.
    EXPECT_EQ(named.size(), static_cast<qsizetype>(AllPictures().size())) << "two constants name one file";

    QSet<QString> present;
    QDirIterator it(":/pictures", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) present.insert(it.next());
    // Works in both directions: a listed picture missing from the resources fails, and so does a
    // resource file that nothing lists.
    EXPECT_EQ(present, named);
}

TEST(Pictures, StatesAndKitsLookDifferent) {
    // Every frame of the spinning bar differs from the one before, so the bar moves.
    for (int i = 0; i < pictures::SpinFrameCount; ++i) {
        // Wraps around, so the last frame is also compared with the first, as the bar runs in a
        // circle.
        const int next = (i + 1) % pictures::SpinFrameCount;
        EXPECT_NE(Rendered(pictures::SpinFrames[i], 11, 3), Rendered(pictures::SpinFrames[next], 11, 3))
            << "spin frames " << i << " and " << next;
    }
    EXPECT_NE(Rendered(pictures::LedOff, 32, 32), Rendered(pictures::LedOn, 32, 32));
    EXPECT_NE(Rendered(pictures::SwitchOpen, 32, 32), Rendered(pictures::SwitchClosed, 32, 32));
    EXPECT_NE(Rendered(pictures::PhCircuits[0], 96, 96), Rendered(pictures::PhCircuits[1], 96, 96));
    for (int i = 0; i < pictures::AdcCircuitCount; ++i) {
        // Starting behind i compares each pair once and never a picture with itself.
        for (int j = i + 1; j < pictures::AdcCircuitCount; ++j) {
            EXPECT_NE(Rendered(pictures::AdcCircuits[i], 96, 96), Rendered(pictures::AdcCircuits[j], 96, 96))
                << "circuits " << i << " and " << j;
        }
    }
    const std::vector<const char*> toolbar = ToolbarPictures();
    for (std::size_t i = 0; i < toolbar.size(); ++i) {
        for (std::size_t j = i + 1; j < toolbar.size(); ++j) {
            // Two table rows that share one picture fail here too, because their renderings are
            // equal.
            EXPECT_NE(Rendered(toolbar[i], 32, 32), Rendered(toolbar[j], 32, 32)) << toolbar[i] << " and " << toolbar[j];
        }
    }
}

// Each call has a single bad argument: an unknown path, a null path, a zero width, a negative
// height or a zero pixel ratio. The last three use a picture that does exist, so the null result
// comes from the number.
TEST(Pictures, WhatCannotBeDrawnGivesANullPixmap) {
    EXPECT_TRUE(pictures::Picture(":/pictures/no-such-picture.svg", 32, 32).isNull());
    EXPECT_TRUE(pictures::Picture(nullptr, 32, 32).isNull());
    EXPECT_TRUE(pictures::Picture(pictures::LedOn, 0, 32).isNull());
    EXPECT_TRUE(pictures::Picture(pictures::LedOn, 32, -1).isNull());
    EXPECT_TRUE(pictures::Picture(pictures::LedOn, 32, 32, 0.0).isNull());
}

TEST(Pictures, AFileThatIsNotSvgGivesANullPixmap) {
    const QString path = QDir::temp().filePath("qbox-pictures-test-junk.svg");
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("this is not an svg file");
    // Flushes the text to disk, so Picture() reads junk and not an empty file.
    junk.close();
    // Here only to keep Qt's complaints about the junk out of the output; the list is not checked.
    WarningCatcher quiet;
    EXPECT_TRUE(pictures::Picture(path.toUtf8().constData(), 32, 32).isNull());
    QFile::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because that is when Qt chooses its platform. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the tests run, since QPixmap needs a GUI application object.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
