// The list of a compiler's options for a stage, bound to the stage dialog's "More options".
#include "dialogs/CompilerOptionsDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tessark::dialogs;
using tessark::scripttext::CompilerOption;

namespace {

using Dialog = CompilerOptionsDialog;

// The dialog is handed the address of field, so field is declared first: it is built before the
// dialog and destroyed after it. The binding is tested both ways: ticks and edits in the rows are
// read back from the field, and text set in the field is read back from the rows.
struct OptionListWindow : ::testing::Test {
    QLineEdit field;
    Dialog dialog { &field, "LIGHT", "q3map2" };

    void SetUp() override
    {
        // One option of each shape: a plain switch, one with a value, one with an alias, and one
        // whose name itself holds a space and a fixed value, which still has to behave as a single
        // switch.
        dialog.showOptions({
            { { "-meta" }, "",
                "Combine adjacent triangles of the same texture to surfaces (ALWAYS USE THIS)" },
            { { "-samples" }, "<N>", "Adaptive supersampling quality" },
            { { "-super", "-supersample" }, "<N>", "Ordered grid supersampling quality" },
            { { "-deluxemode 1" }, "", "Use tangentspace deluxemaps" },
        });
    }
    // Any of an option's names finds its row, so -super and -supersample give the same item.
    QTreeWidgetItem* row(const char* name)
    {
        QTreeWidgetItem* item = dialog.row(name);
        EXPECT_TRUE(item) << name;
        return item;
    }
    bool ticked(const char* name) { return row(name)->checkState(Dialog::NameColumn) == Qt::Checked; }
    std::string value(const char* name) { return row(name)->text(Dialog::ValueColumn).toStdString(); }
    std::string text() { return field.text().toStdString(); }
};

TEST_F(OptionListWindow, ShowsEachRowAsTheCompilerListsIt)
{
    EXPECT_EQ(dialog.windowTitle(), "LIGHT Options of q3map2");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.optionList()->topLevelItemCount(), 4);
    EXPECT_EQ(row("-supersample")->text(Dialog::NameColumn), "-super, -supersample <N>");
    EXPECT_EQ(row("-supersample")->text(Dialog::DescriptionColumn), "Ordered grid supersampling quality");
    EXPECT_TRUE(row("-samples")->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(row("-meta")->flags() & Qt::ItemIsEditable); // a switch has no value
    // The dialog is not shown in this test, so isVisible() would be false whatever the note's own
    // state; isVisibleTo() tells whether it would appear along with the dialog.
    EXPECT_FALSE(dialog.note()->isVisibleTo(&dialog));
}

TEST_F(OptionListWindow, TickingWritesTheFieldAndClearingTakesItOut)
{
    // -custom 1 is not among the listed options: it has to survive every tick and clear below and
    // keep its place at the front.
    field.setText("-custom 1");
    row("-meta")->setCheckState(Dialog::NameColumn, Qt::Checked);
    EXPECT_EQ(text(), "-custom 1 -meta");
    row("-samples")->setText(Dialog::ValueColumn, "3"); // typed before the tick: kept for it
    EXPECT_EQ(text(), "-custom 1 -meta");
    row("-samples")->setCheckState(Dialog::NameColumn, Qt::Checked);
    EXPECT_EQ(text(), "-custom 1 -meta -samples 3");
    row("-samples")->setText(Dialog::ValueColumn, "4");
    EXPECT_EQ(text(), "-custom 1 -meta -samples 4");
    row("-super")->setCheckState(Dialog::NameColumn, Qt::Checked);
    // Only the first of the two words is kept, in the row as well as in the field, where a 5 left
    // over would read as an argument of its own.
    row("-super")->setText(Dialog::ValueColumn, "2 5"); // one word
    EXPECT_EQ(value("-super"), "2");
    EXPECT_EQ(text(), "-custom 1 -meta -samples 4 -super 2");
    row("-deluxemode 1")->setCheckState(Dialog::NameColumn, Qt::Checked);
    EXPECT_EQ(text(), "-custom 1 -meta -samples 4 -super 2 -deluxemode 1");

    // Clearing an option in the middle takes its value along: -samples 4 goes as a pair, while
    // -super 2 behind it stays.
    row("-samples")->setCheckState(Dialog::NameColumn, Qt::Unchecked);
    EXPECT_EQ(text(), "-custom 1 -meta -super 2 -deluxemode 1");
    EXPECT_EQ(value("-samples"), "4"); // for a tick again
    // Both words of -deluxemode 1 have to go, or a lone 1 would be left in the field.
    row("-deluxemode 1")->setCheckState(Dialog::NameColumn, Qt::Unchecked);
    row("-meta")->setCheckState(Dialog::NameColumn, Qt::Unchecked);
    row("-super")->setCheckState(Dialog::NameColumn, Qt::Unchecked);
    EXPECT_EQ(text(), "-custom 1");
}

TEST_F(OptionListWindow, ShowsWhatTheFieldHoldsWhenOpenedAndWhenItChanges)
{
    // The double space would be lost if opening the dialog rebuilt the text from its rows.
    QLineEdit holding("-meta  -samples 3");
    Dialog opened(&holding, "LIGHT", "q3map2");
    opened.showOptions({ { { "-meta" }, "", "" }, { { "-samples" }, "<N>", "" }, { { "-fast" }, "", "" } });
    // Reads a row as ticked() and value() do, but from the dialog opened here; those two look only
    // at the fixture's own.
    const auto state = [&](const char* name) {
        const QTreeWidgetItem* item = opened.row(name);
        return std::pair(item->checkState(Dialog::NameColumn) == Qt::Checked,
            item->text(Dialog::ValueColumn).toStdString());
    };
    EXPECT_EQ(state("-meta"), std::pair(true, std::string()));
    EXPECT_EQ(state("-samples"), std::pair(true, std::string("3")));
    EXPECT_EQ(state("-fast"), std::pair(false, std::string()));
    EXPECT_EQ(holding.text(), "-meta  -samples 3"); // opening writes nothing

    // The rows follow the field: -meta is gone and loses its tick, and -SAMPLES finds the row of
    // -samples despite its case. Updating the rows must not write back to the field, so the
    // capitals stay as typed.
    holding.setText("-SAMPLES 8 -fast");
    EXPECT_EQ(state("-meta"), std::pair(false, std::string()));
    EXPECT_EQ(state("-samples"), std::pair(true, std::string("8")));
    EXPECT_EQ(state("-fast"), std::pair(true, std::string()));
    EXPECT_EQ(holding.text(), "-SAMPLES 8 -fast");

    // By an alias, as in the field of the tests' fixture.
    field.setText("-supersample 6");
    EXPECT_TRUE(ticked("-super"));
    EXPECT_EQ(value("-super"), "6");
    // The edit changes just the value and keeps the alias that the field uses, so the text does
    // not turn into -super 7.
    row("-super")->setText(Dialog::ValueColumn, "7");
    EXPECT_EQ(text(), "-supersample 7");
}

TEST_F(OptionListWindow, AsksFirstAndSaysSoWhenTheCompilerListsNothing)
{
    QLineEdit more;
    Dialog asking(&more, "BSP", "q3map.exe");
    // isVisible() is true only for a widget whose window is shown, so the checks below need this
    // call. Until the first showOptions() the dialog counts as still asking; an empty list is an
    // answer and changes the note's text.
    asking.show();
    EXPECT_EQ(asking.note()->text(), "Asking q3map.exe…");
    EXPECT_TRUE(asking.note()->isVisible());
    EXPECT_FALSE(asking.optionList()->isVisible());
    asking.showOptions({});
    EXPECT_EQ(asking.note()->text(), "q3map.exe lists no options for this stage.");
    EXPECT_TRUE(asking.note()->isVisible());
    EXPECT_FALSE(asking.optionList()->isVisible());
    // An empty answer is not final: a later list with options hides the note and brings up the
    // rows.
    asking.showOptions({ { { "-meta" }, "", "" } });
    EXPECT_FALSE(asking.note()->isVisible());
    EXPECT_TRUE(asking.optionList()->isVisible());
}

TEST_F(OptionListWindow, FilterHidesTheRowsThatDoNotMatch)
{
    // Filtered rows stay in the tree, so isHidden() has to tell them apart, not the row count.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.optionList()->topLevelItemCount(); ++i)
            if (!dialog.optionList()->topLevelItem(i)->isHidden())
                names.push_back(dialog.optionList()->topLevelItem(i)->text(Dialog::NameColumn).toStdString());
        return names;
    };
    using V = std::vector<std::string>;
    dialog.filterField()->setText("SUPERSAMPLING"); // in the text, any case
    EXPECT_EQ(shown(), (V { "-samples <N>", "-super, -supersample <N>" }));
    // The dash matters: the description of -samples contains supersampling, but nothing in that
    // row contains -supers, so it drops out.
    dialog.filterField()->setText("-supers"); // in an alias
    EXPECT_EQ(shown(), (V { "-super, -supersample <N>" }));
    dialog.filterField()->setText("nothing like it");
    EXPECT_EQ(shown(), V {});
    dialog.filterField()->setText(" ");
    EXPECT_EQ(shown().size(), 4u);
}

} // namespace
