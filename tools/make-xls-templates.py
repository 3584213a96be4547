#!/usr/bin/env python3
"""Writes the shipped XLS export templates (one per list) with their .ini descriptions.

    tools/make-xls-templates.py [output folder]    (default: resources/report)

Each template is an .xls workbook (python3-xlwt) whose first sheet holds the tags of docs/xls-templates.md:
a title merged across the columns with the sheet's name, bold bordered captions, the repeated data row and a
line below it; the columns have their own widths. The tests build the same templates into a temporary folder.
"""
import os
import sys

import xlwt

LISTS = [
    # folder, data set, file name, caption, title, columns (caption, field, width in characters)[, the data
    # row's height in twentieths of a point]
    ("filmxls", "filmy", "Seznam filmu", "Seznam filmů", "Filmy",
     [("Číslo", "cislo", 8), ("Název", "nazev", 40), ("Původní název", "original_nazev", 40),
      ("Rok", "rok", 8), ("Délka", "delka", 8)]),
    # The booklet picture fills its cell: a tall data row and a column of a booklet's proportions.
    ("filmxls", "filmy", "Seznam s booklety", "Seznam filmů s booklety", "Filmy s booklety",
     [("Booklet", "bookletobr##JPEG", 14), ("Číslo", "cislo", 8), ("Název", "nazev", 40), ("Rok", "rok", 8)],
     2000),
    ("mediumxls", "media", "Seznam medii", "Seznam médií", "Média",
     [("Číslo", "cislo", 8), ("Název", "nazev", 40), ("Nákupní cena", "nakupni_cena", 14)]),
    ("kolekcexls", "kolekce", "Seznam kolekci", "Seznam kolekcí", "Kolekce",
     [("Název", "nazev", 40), ("Téma", "tema", 30)]),
    ("zakaznikxls", "kontakty", "Seznam kontaktu", "Seznam kontaktů", "Kontakty",
     [("Jméno", "jmeno", 20), ("Příjmení", "prijmeni", 25), ("E-mail", "email", 30),
      ("Telefon", "telefon", 16)]),
    ("ppfxls", "ppf", "Pujcene filmy", "Půjčené filmy", "Půjčené a rezervované filmy",
     [("Datum", "datum_pujcky", 12), ("Číslo", "cislo", 8), ("Název", "nazev", 40), ("Jméno", "jmeno", 20),
      ("Příjmení", "prijmeni", 25), ("Půjčovné", "pujcovne", 12)]),
    ("ppzxls", "ppz", "Pujcena media", "Půjčená média", "Půjčená a rezervovaná média",
     [("Datum", "datum_pujcky", 12), ("Číslo", "cislo", 8), ("Název", "nazev", 40), ("Jméno", "jmeno", 20),
      ("Příjmení", "prijmeni", 25), ("Půjčovné", "pujcovne", 12)]),
]

TITLE = xlwt.easyxf("font: bold on, height 280; align: horiz center")
CAPTION = xlwt.easyxf("font: bold on; borders: left thin, right thin, top thin, bottom thin; "
                      "pattern: pattern solid, fore_colour light_yellow")
DATA = xlwt.easyxf("borders: left thin, right thin, top thin, bottom thin")
NOTE = xlwt.easyxf("font: italic on, colour grey50")


def write_template(path, data_set, title, columns, data_height=None):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Export")
    sheet.write_merge(0, 0, 0, len(columns) - 1, title + " ##flxmem##list", TITLE)
    sheet.row(0).height_mismatch = True
    sheet.row(0).height = 480
    for c, (caption, field, width) in enumerate(columns):
        sheet.write(2, c, caption, CAPTION)
        sheet.write(3, c, "##%s##%s" % (data_set, field), DATA)
        sheet.col(c).width = width * 256
    if data_height:
        sheet.row(3).height_mismatch = True
        sheet.row(3).height = data_height
    sheet.write(5, 0, "Vytvořeno programem Tavrino", NOTE)
    book.save(path)


def write_description(path, caption, info):
    with open(path, "w", encoding="utf-8") as f:
        f.write("[reportxls]\nnazev=%s\nimage=no.jpg\ninfo=%s\nautor=Tavrino\nverze=1.0\nzmena=2026\n"
                % (caption, info))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources",
                                                             "report")
    for folder, data_set, name, caption, title, columns, *height in LISTS:
        target = os.path.join(out, folder)
        os.makedirs(target, exist_ok=True)
        write_template(os.path.join(target, name + ".xls"), data_set, title, columns, *height)
        write_description(os.path.join(target, name + ".ini"), caption,
                          "Tabulka se sloupci " + ", ".join(c[0] for c in columns) + ".")


if __name__ == "__main__":
    main()
