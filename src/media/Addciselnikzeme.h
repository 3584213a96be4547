#pragma once
// "Přidej/Edituj" for c_zeme: the countries with their audio and subtitle languages, each with a name, an
// abbreviation and a flag that offers it in the pickers. The shipped countries (ids up to 273) keep their
// name and abbreviation and cannot be deleted.
#include "media/CodeListEditorBase.h"

class QCheckBox;

class TFaddciselnikzeme : public CodeListEditorBase {
    Q_OBJECT
public:
    TFaddciselnikzeme(QWidget* parent, Connection& conn);

    QLineEdit* Ezkratka = nullptr;
    QLineEdit* Evlastni = nullptr;
    QLineEdit* Ezvuky = nullptr;
    QLineEdit* Ezvukyzkratka = nullptr;
    QLineEdit* Etitulky = nullptr;
    QLineEdit* Etitulkyzkratka = nullptr;
    QCheckBox* CBzeme = nullptr;
    QCheckBox* CBzvuky = nullptr;
    QCheckBox* CBtitulky = nullptr;

    enum Column {
        ColNazev,
        ColVlastni,
        ColZkratka,
        ColZvuky,
        ColZvukyZkratka,
        ColTitulky,
        ColTitulkyZkratka,
        ColZeme,
        ColStavZvuk,
        ColStavTit,
        ColPozice
    };

protected:
    void PrepareNew() override;
    void LoadCurrent() override;
    void FocusFirstField() override;
    bool SaveFields(const QString& id, QString* newId, QString* error) override;
    bool MayDelete() override;
    bool DeleteRow(const QString& id, bool* inUse, QString* error) override;
};
