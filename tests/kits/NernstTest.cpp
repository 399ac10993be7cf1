// The Nernst values and their parameters dialog: the defaults and the slope
// they give, how the dialog shows values (by text), what OK stores and in
// which order, Default and Cancel, and the charge that never becomes 0.
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <string>

#include "Dialogs.h"
#include "KitsTestSupport.h"
#include "Nernstvalues.h"
#include "Numbers.h"
#include "SpinEdit.h"
#include "Tnernstparametersform.h"
#include "ui_Tnernstparametersform.h"

namespace {

// Values that differ from the defaults in every field.
NernstValues Custom() {
    // E0 and N are whole numbers within the limits and the four constants are all list items, so
    // the dialog shows this set unchanged as "12 -2 273 8.314 9.6485 2.3". A constant that is no
    // item would come back from OK as item 0, and the tests that compare with Custom() would fail.
    NernstValues v;
    v.CalibrationE0 = -8.5;
    v.ZeroOffset = 2.25;
    v.E0 = 12;
    v.Tk = 273;
    v.N = -2;
    v.R = 8.314;
    v.F = 9.6485;
    v.Ln10 = 2.3;
    return v;
}

// Compares exactly, without a tolerance: a constant that OK reads back from an item's text has to
// give the same double as the literal. The checks don't stop at a failure, so one call reports all
// the fields that differ.
void ExpectSame(const NernstValues& a, const NernstValues& b) {
    EXPECT_EQ(a.CalibrationE0, b.CalibrationE0);
    EXPECT_EQ(a.ZeroOffset, b.ZeroOffset);
    EXPECT_EQ(a.E0, b.E0);
    EXPECT_EQ(a.Tk, b.Tk);
    EXPECT_EQ(a.N, b.N);
    EXPECT_EQ(a.R, b.R);
    EXPECT_EQ(a.F, b.F);
    EXPECT_EQ(a.Ln10, b.Ln10);
}

// The numbers are spelled out rather than taken from a fresh NernstValues, so that a changed
// default is noticed. N is slightly below 1, although the dialog shows it as 1.
void ExpectDefaults(const NernstValues& v) {
    EXPECT_EQ(v.CalibrationE0, 0.0);
    EXPECT_EQ(v.ZeroOffset, 0.0);
    EXPECT_EQ(v.E0, 0.0);
    EXPECT_EQ(v.Tk, 273.15);
    EXPECT_EQ(v.N, 0.99999003870112);
    EXPECT_EQ(v.R, 8.314472);
    EXPECT_EQ(v.F, 9.64853415);
    EXPECT_EQ(v.Ln10, 2.302585);
}

class NernstTest : public KitsTest {
protected:
    // Joins the texts in the order E0, N, Tk, R, F, Ln10, so one comparison covers the six
    // controls. Comparing texts also catches trailing zeros and the locale's decimal sign, which a
    // comparison of numbers would miss.
    static std::string Shown(const Ui::TNernstParametersForm& f) {
        return f.E0SpinEdit->Text().toStdString() + " " + f.NSpinEdit->Text().toStdString() + " " +
               f.TkComboBox->currentText().toStdString() + " " + f.RComboBox->currentText().toStdString() + " " +
               f.FComboBox->currentText().toStdString() + " " + f.Ln10ComboBox->currentText().toStdString();
    }
};

TEST_F(NernstTest, DefaultsAndTheTheoreticalSlope) {
    // Starting from Custom() makes a field that SetDefaults forgets show up as a difference.
    NernstValues v = Custom();
    v.SetDefaults();
    ExpectDefaults(v);
    ExpectDefaults(NernstValues());
    // The slope is inversely proportional to N, and three decimals are just enough to see it:
    // 59.1594 / 0.99999003870112 = 59.1600, while N = 1 gives 59.159. A negative N only turns the
    // sign.
    EXPECT_EQ(platform::FormatFloat("0.000", v.TheoreticalSlope(298.15)), "59.160");
    v.N = 1.0;
    EXPECT_EQ(platform::FormatFloat("0.000", v.TheoreticalSlope(298.15)), "59.159");
    v.N = -1.0;
    EXPECT_EQ(platform::FormatFloat("0.000", v.TheoreticalSlope(298.15)), "-59.159");
}

TEST_F(NernstTest, AFreshPanelsValuesShowAsDefaultsAndOkStoresThemExactlyAgain) {
    NernstValues target;
    TNernstParametersForm dialog(nullptr, &target);
    const auto& f = dialog.Form();
    EXPECT_EQ(dialog.windowTitle(), "Nernst Parameters");
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(Shown(f), "0 1 273.15 8.314472 9.64853415 2.3025850");
    EXPECT_EQ(f.TkComboBox->count(), 4);
    EXPECT_EQ(f.Ln10ComboBox->itemText(1), "2.303");
    // With fixed lists, OK can only store constants that are items.
    EXPECT_FALSE(f.TkComboBox->isEditable());

    target = Custom();
    target.SetDefaults();
    // OK writes the controls back into the target. The charge shown as 1 has to return as
    // 0.99999003870112, since ExpectDefaults would reject a plain 1.0.
    f.OKButton->click();
    EXPECT_EQ(dialog.result(), platform::mrOk);
    ExpectDefaults(target);  // Ln10 reads back as 2.302585
}

TEST_F(NernstTest, LoadValuesMatchesTextsRoundsTheChargeAndTruncatesE0) {
    struct Case {
        double E0, N, Tk, R, F, Ln10;
        const char* shown;
    };
    // E0 loses its fraction towards zero (-12.7 gives -12) and is held within -1000..1000. N goes
    // to the nearest whole number with halves upwards: 2.5 gives 3, but -1.5 gives -1. A constant
    // without an item selects item 0, as Tk 300 does, which shows 273.15.
    const Case cases[] = {
        {-12.7, 0.99999003870112, 273, 8.314, 9.648, 2.3, "-12 1 273 8.314 9.648 2.3"},
        {1500, -1.0, 273.2, 8.3144, 9.6485, 2.303, "1000 -1 273.2 8.3144 9.6485 2.303"},
        {-1e9, 2.5, 300, 8.31, 9.6, 2.3025850, "-1000 3 273.15 8.314472 9.64853415 2.3025850"},
        {0, -1.5, 273.16, 8.314472, 9.64853415, 2.302585, "0 -1 273.16 8.314472 9.64853415 2.3025850"},
        {0, -2.4, 273.15, 8.314472, 9.64853415, 2.302585, "0 -2 273.15 8.314472 9.64853415 2.3025850"},
    };
    for (const Case& c : cases) {
        NernstValues v;
        v.E0 = c.E0;
        v.N = c.N;
        v.Tk = c.Tk;
        v.R = c.R;
        v.F = c.F;
        v.Ln10 = c.Ln10;
        // The constructor already loads the values into the controls, so neither show() nor
        // another call is needed before reading them.
        TNernstParametersForm dialog(nullptr, &v);
        EXPECT_EQ(Shown(dialog.Form()), c.shown) << c.shown;
    }
}

TEST_F(NernstTest, OkStoresTheControlsButNeverTheCalibrationValues) {
    struct Case {
        int n;
        double stored;
    };
    // Only a charge of +1 is stored as the slightly smaller constant; -1 and the other charges are
    // stored as the whole number.
    for (const Case c : {Case{1, 0.99999003870112}, Case{-1, -1.0}, Case{2, 2.0}, Case{-3, -3.0}}) {
        NernstValues target;
        // These two have no control in the dialog. They are seeded with values other than 0 so
        // that an OK that reset them would be caught.
        target.CalibrationE0 = 42.5;
        target.ZeroOffset = -3.25;
        target.E0 = 1500;  // shows as 1000
        target.Tk = 300;   // matches no item: item 0
        TNernstParametersForm dialog(nullptr, &target);
        const auto& f = dialog.Form();
        f.NSpinEdit->SetValue(c.n);
        f.RComboBox->setCurrentIndex(2);
        f.Ln10ComboBox->setCurrentIndex(1);
        f.OKButton->click();
        EXPECT_EQ(target.N, c.stored) << c.n;
        EXPECT_EQ(target.E0, 1000.0);
        EXPECT_EQ(target.Tk, 273.15);
        EXPECT_EQ(target.R, 8.314);
        EXPECT_EQ(target.F, 9.64853415);
        EXPECT_EQ(target.Ln10, 2.303);
        EXPECT_EQ(target.CalibrationE0, 42.5);
        EXPECT_EQ(target.ZeroOffset, -3.25);

        // Opens a second dialog on the stored values: 0.99999003870112 has to round to 1 again, or
        // the charge would change from one opening to the next.
        TNernstParametersForm again(nullptr, &target);
        EXPECT_EQ(again.Form().NSpinEdit->Value(), c.n);
    }
}

TEST_F(NernstTest, DefaultShowsTheDefaultsAndReachesTheTargetOnlyThroughOk) {
    for (DialogEnd end : DialogEnds) {
        SCOPED_TRACE(static_cast<int>(end));
        NernstValues target = Custom();
        TNernstParametersForm dialog(nullptr, &target);
        const auto& f = dialog.Form();
        // The dialog has to be visible first, or the later check that it closed would pass without
        // proving anything.
        dialog.show();
        EXPECT_EQ(Shown(f), "12 -2 273 8.314 9.6485 2.3");
        f.DefaultButton->click();
        EXPECT_EQ(Shown(f), "0 1 273.15 8.314472 9.64853415 2.3025850");
        // Default changes the controls alone; the target still holds the old values until OK.
        ExpectSame(target, Custom());
        EndDialog(end, f.CancelButton, f.OKButton, f.TkComboBox, f.E0SpinEdit);
        EXPECT_FALSE(dialog.isVisible());
        if (EndsWithOk(end)) {
            EXPECT_EQ(dialog.result(), platform::mrOk);
            // Starts from the defaults and takes over the two calibration values, because OK
            // leaves those as they were in the target.
            NernstValues expected;
            expected.CalibrationE0 = Custom().CalibrationE0;
            expected.ZeroOffset = Custom().ZeroOffset;
            ExpectSame(target, expected);
        } else {
            EXPECT_EQ(dialog.result(), platform::mrCancel);
            ExpectSame(target, Custom());
        }
    }
}

TEST_F(NernstTest, StepsOfTheChargeSkipZero) {
    NernstValues target;
    TNernstParametersForm dialog(nullptr, &target);
    platform::CSpinEdit* n = dialog.Form().NSpinEdit;
    struct Step {
        int key;
        int expected;
    };
    // From 1 down: -1, -2, -3, stays -3; then up: -2, -1, 1, 2, 3, stays 3; down to 1 and -1.
    const Step steps[] = {{Qt::Key_Down, -1}, {Qt::Key_Down, -2}, {Qt::Key_Down, -3}, {Qt::Key_Down, -3},
                          {Qt::Key_Up, -2},   {Qt::Key_Up, -1},   {Qt::Key_Up, 1},    {Qt::Key_Up, 2},
                          {Qt::Key_Up, 3},    {Qt::Key_Up, 3},    {Qt::Key_Down, 2},  {Qt::Key_Down, 1},
                          {Qt::Key_Down, -1}};
    // The steps build on each other: each key starts from the value the one before left, so the
    // order of the table matters.
    for (const Step& s : steps) {
        KeyClick(n, s.key);
        EXPECT_EQ(n->Text(), platform::IntToStr(s.expected));
    }
}

TEST_F(NernstTest, ZeroTypedOverAnyChargePutsTheChargeBackAndNeverReachesN) {
    struct Case {
        int before;
        int after;
    };
    // Over 1 and -1 the zero turns to the other sign, as a step would; over
    // the others the value stays.
    for (const Case c : {Case{1, -1}, Case{-1, 1}, Case{2, 2}, Case{-2, -2}, Case{3, 3}, Case{-3, -3}}) {
        NernstValues target;
        TNernstParametersForm dialog(nullptr, &target);
        platform::CSpinEdit* n = dialog.Form().NSpinEdit;
        n->SetValue(c.before);
        for (const char* zero : {"0", "-0", "00"}) {
            n->SetText(QString::fromLatin1(zero));
            EXPECT_EQ(n->Value(), c.after) << c.before << " " << zero;
            // Needed between the spellings: over 1 the first zero gives -1, and without the reset
            // the second would turn it back to 1.
            n->SetValue(c.before);
        }
        // The loop left the old charge in place, so this last zero is the one that OK has to deal
        // with.
        n->SetText(QStringLiteral("0"));
        dialog.Form().OKButton->click();
        EXPECT_EQ(target.N, c.after == 1 ? NernstValues::ChargeOne : c.after) << c.before;
    }
}

// Under a comma locale the constants are listed with the comma: the values
// select their items as under a point, and OK stores what was picked.
TEST_F(NernstTest, UnderACommaLocaleTheItemsShowTheCommaAndOkStoresThePickedConstants) {
    NernstValues target = Custom();
    // The default locale holds for the whole process, so it has to be set before the dialog is
    // built and put back after the dialog is gone.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TNernstParametersForm dialog(nullptr, &target);
        const auto& f = dialog.Form();
        EXPECT_EQ(Shown(f), "12 -2 273 8,314 9,6485 2,3");
        f.E0SpinEdit->SetValue(-7);
        f.NSpinEdit->SetValue(3);
        f.TkComboBox->setCurrentIndex(1);
        f.RComboBox->setCurrentIndex(0);
        f.OKButton->click();
        EXPECT_EQ(dialog.result(), platform::mrOk);
        // Comes after OK and so affects only the controls; the checks of the target below still
        // expect the picked values.
        dialog.SetDefaults();
        EXPECT_EQ(Shown(f), "0 1 273,15 8,314472 9,64853415 2,3025850");
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(FBoxes.empty());
    EXPECT_EQ(target.E0, -7.0);
    EXPECT_EQ(target.N, 3.0);
    EXPECT_EQ(target.Tk, 273.16);
    EXPECT_EQ(target.R, 8.314472);
    // F and Ln10 were not picked here, so they went through the texts "9,6485" and "2,3" and have
    // to be read back with the comma.
    EXPECT_EQ(target.F, Custom().F);
    EXPECT_EQ(target.Ln10, Custom().Ln10);
}

}  // namespace
