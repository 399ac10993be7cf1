// Renders every picture of the resources at its size, with its name under it,
// onto one PNG: contact_sheet OUTPUT.png [SCALE]
// SCALE (1 to 4, default 1) renders the whole sheet at that device pixel ratio,
// to inspect the pictures as a high-density screen shows them.
#include "Kitcatalog.h"
#include "Pictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// Width and height are in sheet units, not output pixels. With extra 2.0, a 32 x 32 item at SCALE
// 1 is rendered with 64 x 64 pixels and also takes 64 x 64 units on the sheet, so its pixels can
// be inspected enlarged.
struct Item {
    const char* path;
    int width;
    int height;
    qreal extra = 1.0;  // rendered at this many times the sheet's pixel ratio
};

struct Row {
    QString title;
    std::vector<Item> items;
    // Shared by the picture and the label below it, so it must leave room for the widest picture
    // after extra is applied: 80 for 32 x 2.0 = 64.
    int cellWidth;
};

// Reduces a resource path to its last part without the .svg ending, so ":/pictures/a/b.svg" gives
// "b".
QString ShortName(const char* path) {
    QString name = QString::fromUtf8(path);
    name.remove(QStringLiteral(":/pictures/"));
    name.remove(QStringLiteral(".svg"));
    return name.section('/', -1);
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    Row bar{QStringLiteral("Tool bar, 32 px, on 39 x 38 buttons"), {}, 70};
    Row bar2{QStringLiteral("Tool bar at twice the pixels"), {}, 80};
    for (const kits::KitRow& row : kits::KitTable()) {
        // Both tool bar rows are filled in this one loop, so a picture stands at the same position
        // in each.
        if (!row.ToolButton) continue;
        bar.items.push_back({row.Picture, 32, 32});
        bar2.items.push_back({row.Picture, 32, 32, 2.0});
    }
    // This row must stay first: main draws the button frames only in the row at the front of the
    // vector.
    rows.push_back(bar);
    rows.push_back(bar2);
    rows.push_back({QStringLiteral("Program icon (16, 32, 48, 64 px) and About"),
                    {{pictures::ProgramIcon, 16, 16},
                     {pictures::ProgramIcon, 32, 32},
                     {pictures::ProgramIcon, 48, 48},
                     {pictures::ProgramIcon, 64, 64},
                     {pictures::About, 96, 96}},
                    110});
    rows.push_back({QStringLiteral("Kit pictures"),
                    {{pictures::KitTemperature1, 96, 96},
                     {pictures::KitTemperature4, 96, 96},
                     {pictures::KitMax1236, 96, 96},
                     {pictures::KitThermistor, 96, 96},
                     {pictures::KitEeprom, 96, 96},
                     {pictures::KitCounters, 96, 96},
                     {pictures::DigitalIoLeft, 96, 96},
                     {pictures::DigitalIoRight, 96, 96}},
                    110});
    Row circuits{QStringLiteral("Circuits"), {}, 110};
    for (const char* path : pictures::AdcCircuits) circuits.items.push_back({path, 96, 96});
    for (const char* path : pictures::PhCircuits) circuits.items.push_back({path, 96, 96});
    circuits.items.push_back({pictures::ThermistorDivider, 96, 96});
    rows.push_back(circuits);
    Row small{QStringLiteral("Spinning bar, LEDs, switches, check mark"), {}, 70};
    for (const char* path : pictures::SpinFrames) small.items.push_back({path, 11, 3});
    for (const char* path : {pictures::LedOff, pictures::LedOn, pictures::SwitchOpen, pictures::SwitchClosed}) {
        small.items.push_back({path, 32, 32});
    }
    small.items.push_back({pictures::CheckMark, 16, 16});
    rows.push_back(small);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // A platform already set in the environment wins. This has to come before the application
    // object, which picks its platform plugin when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed before the arguments are counted, because Qt removes the options it handles
    // itself from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: contact_sheet OUTPUT.png [SCALE]\n");
        return 2;
    }
    // Text that is not a whole number becomes 0 and is turned away by the range check below.
    const int scale = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    if (scale < 1 || scale > 4) {
        std::fprintf(stderr, "contact_sheet: SCALE must be 1, 2, 3 or 4\n");
        return 2;
    }

    const std::vector<Row> rows = Rows();
    const int margin = 10;
    const int titleHeight = 18;
    const int labelHeight = 16;
    int width = 0;
    int height = margin;
    // First pass: measures the sheet before the image is allocated. The height added per row must
    // equal the steps of y in the drawing loop, or the last rows are cut off. A row of 32 px
    // pictures adds 18 + 32 + 8 + 16 + 10 = 84.
    for (const Row& row : rows) {
        int tallest = 0;
        for (const Item& item : row.items) tallest = std::max(tallest, qRound(item.height * item.extra));
        width = std::max(width, 2 * margin + row.cellWidth * static_cast<int>(row.items.size()));
        height += titleHeight + tallest + 8 + labelHeight + margin;
    }

    QImage sheet(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that all coordinates below stay in unscaled units
    // whatever SCALE is.
    sheet.setDevicePixelRatio(scale);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QFont bold = font;
    bold.setBold(true);

    int missing = 0;
    int y = margin;
    for (const Row& row : rows) {
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRect(margin, y, width - 2 * margin, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         row.title);
        y += titleHeight;
        int tallest = 0;
        for (const Item& item : row.items) tallest = std::max(tallest, qRound(item.height * item.extra));
        int x = margin;
        painter.setFont(font);
        for (const Item& item : row.items) {
            QPixmap pixmap = pictures::Picture(item.path, item.width, item.height, scale * item.extra);
            const int shownWidth = qRound(item.width * item.extra);
            const int shownHeight = qRound(item.height * item.extra);
            // Centres the picture in its cell and against the tallest one of the row. A 16 px icon
            // in a 110 wide cell, beside a 96 px picture, starts 47 to the right and 4 + 40 = 44
            // down.
            const QRect place(x + (row.cellWidth - shownWidth) / 2, y + 4 + (tallest - shownHeight) / 2, shownWidth,
                              shownHeight);
            // A picture that fails to load does not stop the run: the sheet is still written with
            // the gap marked, and the count makes the exit status 1.
            if (pixmap.isNull()) {
                ++missing;
                painter.fillRect(place, Qt::red);
            } else {
                // The pixmap gets the sheet's ratio without extra. This is what makes an item with
                // extra 2.0 appear twice as large instead of merely sharper.
                pixmap.setDevicePixelRatio(scale);
                // The address comparison limits the frame to the first row, since other rows also
                // have 32 x 32 items and 70 wide cells.
                if (item.width == 32 && item.height == 32 && item.extra == 1.0 && row.cellWidth == 70 &&
                    &row == &rows.front()) {
                    // A tool button of the main window around the picture.
                    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
                    painter.drawRect(place.adjusted(-4, -3, 3, 2));
                }
                painter.drawPixmap(place.topLeft(), pixmap);
            }
            QString label = ShortName(item.path);
            // Compares pointers, not text, which works because Rows stores this same pointer. The
            // size tells the program icon's entries apart.
            if (item.path == pictures::ProgramIcon) label += QStringLiteral(" %1").arg(item.width);
            // Needed for each item, as the frame may have left the pen grey.
            painter.setPen(Qt::black);
            painter.drawText(QRect(x, y + tallest + 8, row.cellWidth, labelHeight), Qt::AlignHCenter | Qt::AlignTop,
                             label);
            x += row.cellWidth;
        }
        y += tallest + 8 + labelHeight + margin;
    }
    // Painting has to be finished before the image is saved.
    painter.end();

    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    if (missing > 0) {
        std::fprintf(stderr, "contact_sheet: %d pictures did not load (red squares)\n", missing);
        return 1;
    }
    return 0;
}
