#include "catalogue/Ngradit.h"

#include "catalogue/SavedLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

TFngradit::TFngradit(QWidget* parent, const TMyAppConfig& config, int listKind, const QString& fileName)
    : SavedRowsEditor(
          parent, config, listKind, fileName,
          {QString::fromUtf8("Řadit podle"), QString::fromUtf8("Typ řazení"), QString::fromUtf8("Další")},
          ColLpolozka) {
    setObjectName(QStringLiteral("Fngradit"));
    setWindowTitle(QString::fromUtf8("Zvolte řazení"));
    SBapp = Button("SBapp", QString::fromUtf8("Uložit řazení"));
    AddButtons({SBapp});
    connect(SBapp, &QPushButton::clicked, this, [this] { SBappClick(); });
    resize(560, 320);
}

void TFngradit::FormShow() {
    Loaded = false;
    NGf->setRowCount(0);
    if (!FileName.isEmpty()) {
        const SortOrders::File file = SortOrders::Load(FileName);
        Minfo->setText(file.description);
        for (const SortOrders::Row& row : file.rows)
            AddRow(row);
    }
    if (RowCount() == 0) AddRow(SortOrders::Row{});
    Loaded = true;
}

QComboBox* TFngradit::DirectionBox(int row) const {
    return qobject_cast<QComboBox*>(NGf->cellWidget(row, ColLargument));
}

void TFngradit::AddRow(const SortOrders::Row& row) {
    QComboBox* item = ItemCombo(row.item);
    auto* direction = new QComboBox(NGf);
    direction->addItems({QString::fromUtf8("vzestupně"), QString::fromUtf8("sestupně"), QString()});
    // Any value but 0 sorts descending; a hand-edited one shows as "sestupně".
    direction->setCurrentIndex(row.direction == 0 ? 0 : row.direction == 2 ? 2 : 1);
    AddCells({item, direction}, row.next);
}

void TFngradit::AddNextRow() {
    AddRow(SortOrders::Row{});
}

std::vector<SortOrders::Row> TFngradit::Rows() const {
    std::vector<SortOrders::Row> rows;
    for (int r = 0; r < NGf->rowCount(); ++r)
        rows.push_back(SortOrders::Row{ItemBox(r)->currentIndex(), DirectionBox(r)->currentIndex(),
                                       NextBox(r)->isChecked()});
    return rows;
}

QString TFngradit::BuildSortText() const {
    return SortOrders::BuildSortText(ListKind, columns_, Rows());
}

bool TFngradit::SBappClick() {
    SBapp->setFocus();
    Folder = SavedLists::SortFolder(config_, ListKind);
    return SaveFile(QStringLiteral(".rini"), QString::fromUtf8("Řazení se nepodařilo uložit do souboru "),
                    [this](const QString& fileName) {
                        SortOrders::File file;
                        file.description = Minfo->text();
                        file.orderText = BuildSortText();
                        file.rows = Rows();
                        return SortOrders::Save(fileName, file);
                    });
}
