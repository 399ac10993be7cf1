// The thermistor settings dialog: what it shows, the order and messages of its
// checks, the conversion errors, and when it writes its target.
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "KitsTestSupport.h"
#include "Thrvalues.h"
#include "Tthrchannelsettingsform.h"
#include "Widgets.h"
#include "ui_Tthrchannelsettingsform.h"

namespace {

// Drives the thermistor settings dialog through its edits and buttons, then checks the message
// boxes, the dialog result and the settings struct it was given. Most cases start from a target
// unlike the defaults, type texts, end or try to end the dialog, and compare all five fields, so a
// partial or unwanted write shows up. The boxes gather in FBoxes, which the looping tests empty
// before each case that expects one.
class ThrChannelSettingsTest : public KitsTest {
protected:
    // Settings that differ from the defaults in every field.
    static ThrValues Custom() {
        ThrValues v;
        v.Vref = 4096;
        v.Rref = 4700;
        v.A = 0.0011;
        v.B = 0.00023;
        v.C = 9e-8;
        return v;
    }

    // Compares exactly, with no tolerance: a field is either untouched or parsed from decimal text
    // to the same double. The checks are non-fatal, so one run reports every field that differs.
    static void ExpectSame(const ThrValues& actual, const ThrValues& expected) {
        EXPECT_EQ(actual.Vref, expected.Vref);
        EXPECT_EQ(actual.Rref, expected.Rref);
        EXPECT_EQ(actual.A, expected.A);
        EXPECT_EQ(actual.B, expected.B);
        EXPECT_EQ(actual.C, expected.C);
    }

    // Replaces all five texts without converting anything; bad text is noticed only once OK is
    // clicked or Validate is called.
    static void Enter(const Ui::TThrChannelSettingsForm& f, const char* vref, const char* rref, const char* a,
                      const char* b, const char* c) {
        f.VrefEdit->setText(QString::fromUtf8(vref));
        f.RrefEdit->setText(QString::fromUtf8(rref));
        f.AEdit->setText(QString::fromUtf8(a));
        f.BEdit->setText(QString::fromUtf8(b));
        f.CEdit->setText(QString::fromUtf8(c));
    }

    // Keeps the order of the boxes, so comparing with a one-element vector checks both the text
    // and that no second box followed.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : FBoxes) texts.push_back(box.Text.toStdString());
        return texts;
    }
};

TEST_F(ThrChannelSettingsTest, ShowsTheTargetInTheGeneralFormatOnItsFixedForm) {
    ThrValues defaults;
    TThrChannelSettingsForm dialog(nullptr, &defaults);
    const auto& f = dialog.Form();
    EXPECT_EQ(dialog.windowTitle(), "Thermistor channel settings");
    EXPECT_EQ(dialog.size(), QSize(378, 410));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(f.VrefEdit->text(), "5000");
    EXPECT_EQ(f.RrefEdit->text(), "10000");
    EXPECT_EQ(f.AEdit->text(), "0.001129148");
    EXPECT_EQ(f.BEdit->text(), "0.000234125");
    // The general format writes small values with a capital E and no padding zero in the exponent,
    // while 0.000234125 above stays in plain decimals.
    EXPECT_EQ(f.CEdit->text(), "8.76741E-8");
    EXPECT_EQ(f.Label7->text(), "RT = Rref [(Vref / VT) -1]");
    EXPECT_EQ(f.Label12->text(), "T(K) = 1 / {A + B[ln(R)] + C[ln(R)^3]}");
    EXPECT_FALSE(f.Image1->pixmap().isNull());
    EXPECT_TRUE(f.OKButton->isDefault());
    // The maker's link and its companion are never shown.
    EXPECT_TRUE(f.Label15->isHidden());
    // isHidden reads the widget's own flag. The dialog is not shown here, so isVisible would be
    // false for every widget and prove nothing.
    EXPECT_TRUE(f.BetathermUrlLabel->isHidden());

    // Tab walks the five edits and then Default, Cancel, OK.
    std::vector<QString> order;
    // The focus chain is a ring that also holds widgets Tab skips, hence the policy filter. The
    // loop tests at its end because it starts on the very widget that stops it.
    QWidget* w = f.VrefEdit;
    do {
        if (w->focusPolicy() & Qt::TabFocus) order.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != f.VrefEdit);
    const std::vector<QString> expected = {"VrefEdit", "RrefEdit", "AEdit", "BEdit",
                                           "CEdit", "DefaultButton", "CancelButton", "OKButton"};
    EXPECT_EQ(order, expected);
}

TEST_F(ThrChannelSettingsTest, TheStartUpInstanceHasNoTargetAndEmptyEdits) {
    // With the target argument left out there are no values to show, so the edits stay empty
    // instead of falling back to the defaults.
    TThrChannelSettingsForm dialog(nullptr);
    for (QLineEdit* edit : {dialog.Form().VrefEdit, dialog.Form().RrefEdit, dialog.Form().AEdit,
                            dialog.Form().BEdit, dialog.Form().CEdit})
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
}

// Entries are kept as texts because the dialog is fed texts: "0" and "0.0" are separate cases.
// Focus is read only when Message is set.
struct CheckCase {
    const char* Vref;
    const char* Rref;
    const char* A;
    const char* B;
    const char* C;
    const char* Message;  // nullptr: the entries pass
    const char* Focus;    // the edit that gets the focus on failure
};

// Both limits of each range are allowed: 500 and 5100 pass, 499 and 5101 bring up this message.
const char* const VrefMessage = "Vref allowed range is [500 .. 5100] mV.";
const char* const RrefMessage = "Rref allowed range is [100 .. 100000] Ohms.";
// One coefficient other than zero is enough to pass, as the last three cases show for C, B and A
// in turn.
const char* const ZeroMessage = "A, B and C coefficients may not all equal zero.";

TEST_F(ThrChannelSettingsTest, OkChecksCoefficientsThenVrefThenRref) {
    const CheckCase cases[] = {
        {"500", "100", "0.001", "0.0002", "8E-8", nullptr, nullptr},
        {"5100", "100000", "0.001", "0.0002", "8E-8", nullptr, nullptr},
        {"499", "10000", "0.001", "0.0002", "8E-8", VrefMessage, "VrefEdit"},
        {"5101", "10000", "0.001", "0.0002", "8E-8", VrefMessage, "VrefEdit"},
        {"5000", "99", "0.001", "0.0002", "8E-8", RrefMessage, "RrefEdit"},
        {"5000", "100001", "0.001", "0.0002", "8E-8", RrefMessage, "RrefEdit"},
        {"-5000", "-1", "0.001", "0.0002", "8E-8", VrefMessage, "VrefEdit"},  // only the first failure
        {"5000", "10000", "0", "0", "0", ZeroMessage, "AEdit"},
        {"5000", "10000", "0.0", "0.0", "0.0", ZeroMessage, "AEdit"},
        {"1", "1", "0", "0", "0", ZeroMessage, "AEdit"},  // coefficients come first
        {"5000", "10000", "0", "0", "1E-7", nullptr, nullptr},
        {"5000", "10000", "0", "0.0002", "0", nullptr, nullptr},
        {"5000", "10000", "0.001", "0", "0", nullptr, nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.Vref) + " " + c.Rref + " " + c.A + " " + c.B + " " + c.C);
        FBoxes.clear();
        ThrValues target = Custom();
        TThrChannelSettingsForm dialog(nullptr, &target);
        // The dialog must be on screen first; otherwise the later check that OK closed it would
        // pass without OK having done anything.
        dialog.show();
        Enter(dialog.Form(), c.Vref, c.Rref, c.A, c.B, c.C);
        dialog.Form().OKButton->click();
        if (c.Message) {
            EXPECT_TRUE(OneBox(c.Message, platform::BoxIcon::Stop));
            EXPECT_TRUE(HasFocus(dialog, c.Focus));
            EXPECT_TRUE(dialog.isVisible());
            // A refused entry leaves the target whole, including the fields whose own texts were
            // acceptable.
            ExpectSame(target, Custom());
        } else {
            EXPECT_TRUE(FBoxes.empty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), platform::mrOk);
            // The case texts are C numbers, whatever the C library's locale.
            EXPECT_EQ(target.Vref, QByteArray(c.Vref).toDouble());
            EXPECT_EQ(target.Rref, QByteArray(c.Rref).toDouble());
            EXPECT_EQ(target.A, QByteArray(c.A).toDouble());
            EXPECT_EQ(target.B, QByteArray(c.B).toDouble());
            EXPECT_EQ(target.C, QByteArray(c.C).toDouble());
        }
    }
}

// Every case here fails, so Message is never null.
struct ConversionCase {
    const char* Vref;
    const char* Rref;
    const char* A;
    const char* B;
    const char* C;
    const char* Message;
};

TEST_F(ThrChannelSettingsTest, TextsThatAreNoNumberRaiseTheConversionErrorAndStoreNothing) {
    // Vref and Rref must be integer texts, so even "5000.0" is refused; the coefficients take a
    // decimal point but no comma. With A at "0" the zero check goes on to B, and with B at "0" to
    // C, which is where "b" and "c" are met.
    const ConversionCase cases[] = {
        {"5000.0", "10000", "0.001", "0.0002", "8E-8", "'5000.0' is not a valid integer value."},
        {"5000.5", "10000", "0.001", "0.0002", "8E-8", "'5000.5' is not a valid integer value."},
        {"5000", "1E4", "0.001", "0.0002", "8E-8", "'1E4' is not a valid integer value."},
        {"5000", "", "0.001", "0.0002", "8E-8", "'' is not a valid integer value."},
        {"5000", "10000", "0,001", "0.0002", "8E-8", "'0,001' is not a valid floating point value."},
        {"5000", "10000", "0", "b", "8E-8", "'b' is not a valid floating point value."},
        {"5000", "10000", "0", "0", "c", "'c' is not a valid floating point value."},
        // With A not 0 the check leaves B and C alone; storing them finds the fault.
        {"4000", "4700", "0.001", "b", "8E-8", "'b' is not a valid floating point value."},
        {"4000", "4700", "0.001", "0.0002", "c", "'c' is not a valid floating point value."},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(std::string(c.Vref) + " " + c.Rref + " " + c.A + " " + c.B + " " + c.C);
        FBoxes.clear();
        ThrValues target = Custom();
        TThrChannelSettingsForm dialog(nullptr, &target);
        dialog.show();
        Enter(dialog.Form(), c.Vref, c.Rref, c.A, c.B, c.C);
        dialog.Form().OKButton->click();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.Message});
        EXPECT_TRUE(dialog.isVisible());
        // In the last two cases 4000 and 0.001 are valid and differ from the target's 4096 and
        // 0.0011, so storing Vref or A before the bad B or C is converted would fail here.
        ExpectSame(target, Custom());
    }
}

// A true result from Validate does not mean that every text converts: the zero check stops at the
// first coefficient that is not zero. Code that stores the values must still expect a conversion
// error.
TEST_F(ThrChannelSettingsTest, WithANotZeroTheCheckConvertsNeitherBNorC) {
    ThrValues target;
    TThrChannelSettingsForm dialog(nullptr, &target);
    Enter(dialog.Form(), "5000", "10000", "0.001", "b", "c");
    EXPECT_TRUE(dialog.Validate());
    EXPECT_TRUE(FBoxes.empty());
}

TEST_F(ThrChannelSettingsTest, DefaultFillsTheEditsAndOnlyOkStoresThem) {
    for (DialogEnd end : DialogEnds) {
        SCOPED_TRACE(static_cast<int>(end));
        ThrValues target = Custom();
        TThrChannelSettingsForm dialog(nullptr, &target);
        const auto& f = dialog.Form();
        dialog.show();
        EXPECT_EQ(f.VrefEdit->text(), "4096");
        EXPECT_EQ(f.CEdit->text(), "9E-8");
        // A text that is neither the default nor the target's value, so only a real refill can
        // bring back 5000.
        f.VrefEdit->setText("1234");
        f.DefaultButton->click();
        // The second click shows that refilling edits already at their defaults changes nothing.
        f.DefaultButton->click();
        EXPECT_EQ(f.VrefEdit->text(), "5000");
        EXPECT_EQ(f.RrefEdit->text(), "10000");
        EXPECT_EQ(f.AEdit->text(), "0.001129148");
        EXPECT_EQ(f.BEdit->text(), "0.000234125");
        EXPECT_EQ(f.CEdit->text(), "8.76741E-8");
        ExpectSame(target, Custom());  // Default alone stores nothing

        EndDialog(end, f.CancelButton, f.OKButton, f.AEdit, f.AEdit);
        EXPECT_FALSE(dialog.isVisible());
        if (EndsWithOk(end)) {
            EXPECT_EQ(dialog.result(), platform::mrOk);
            // Holds exactly only because the default texts lose no digits: "8.76741E-8" converts
            // back to the same double.
            ExpectSame(target, ThrValues());
        } else {
            EXPECT_EQ(dialog.result(), platform::mrCancel);
            // The edits still hold the defaults at this point, so this shows that cancelling
            // discards them.
            ExpectSame(target, Custom());
        }
        EXPECT_TRUE(FBoxes.empty());
    }
}

}  // namespace
