#!/usr/bin/python3
# Writes the .xls sheets of the import tests into the folder given as the first argument:
#   films.xls     a heading row and film rows whose columns follow the default mapping (column j fills
#                 field j - 1), with integer, decimal, date and text cells;
#   contacts.xls  a heading row and contact rows in the order of the contact fields, plus one more column.
# Needs Debian's python3-xlwt.
import datetime
import os
import sys

import xlwt

folder = sys.argv[1]
date_style = xlwt.easyxf(num_format_str="D.M.YYYY")

FILM_HEADINGS = [
    "Číslo média", "Datum vložení média", "Čár. kód média", "Typ média", "Ks médií", "Umístění",
    "Číslo filmu", "Datum vložení", "Název", "Původní název", "Typ", "Žánr", "Zvuky", "Titulky", "Rok",
    "Délka", "Obsah", "Režie", "Hlavní role", "Herci", "Země", "Námět", "Scénář", "Kamera", "Hudba", "Zvuk",
    "Poznamka", "Shlednuto", "Hodnocení", "Vl. hodnocení", "Distributor", "Norma obrazu", "Formát obrazu",
    "Kvalita", "Menu", "Url", "Film na KVL", "Komentáře na KVL", "Cena", "Půjčovné", "Formát videa",
]

# Field index -> value of a row; a date is written as a date cell, a float as a number cell.
FILMS = [
    {0: 5, 1: datetime.date(2010, 5, 3), 2: "8594", 4: 2, 5: "Regál A", 6: 7, 8: "Pelíšky",
     9: "Cosy Dens", 11: "Komedie, Drama", 12: "čeština, angličtina", 13: "čeština", 14: 1999,
     15: "95 min", 16: "Rodinná komedie", 17: "Jan Hřebejk",
     18: "Jan Nováková, Jiří Kodet", 19: "Jiří Kodet, Jan Novák, Jan Nováková", 20: "Česko, Slovensko",
     21: "Petr Šabach", 22: "Petr Jarchovský", 27: "ANO", 28: 7, 29: 4, 30: "Bontonfilm", 31: "PAL",
     32: "16:9", 33: 3, 34: "Animované", 35: "http://example.org/pelisky", 38: 199.5, 39: 25.0,
     40: "MPEG-2"},
    {8: "Pat a Mat's \\ speciál", 3: "DVD", 10: "Film", 15: "95", 27: "ano", 28: 10, 29: "7,5",
     38: "12,5"},
    {},
    {9: "Only Original", 10: "Seriál", 15: 120, 27: 1, 28: 11, 1: "nějaký text"},
    {8: "Poslední"},
]



def write_sheet(file_name, sheet_name, headings, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(sheet_name)
    for c, heading in enumerate(headings):
        sheet.write(0, c, heading)
    for r, row in enumerate(rows, start=1):
        for c, value in row.items():
            if isinstance(value, datetime.date):
                sheet.write(r, c, value, date_style)
            else:
                sheet.write(r, c, value)
    book.save(os.path.join(folder, file_name))


write_sheet("films.xls", "Filmy", FILM_HEADINGS, FILMS)

CONTACT_HEADINGS = ["Datum", "Čárový kód", "Jméno", "Příjmení", "Ulice", "Obec", "PSČ", "Email", "ICQ",
                    "Telefon", "Poznámka", "WWW", "Navíc"]
CONTACTS = [
    {0: datetime.date(2011, 2, 1), 1: "K001", 2: "  Jan ", 3: "O'Brien", 4: "Dlouhá 5", 5: "Praha",
     6: 11000, 7: "jan@example.org", 8: "12345", 9: "+420 123", 10: "C:\\poznámky\\", 11: "www.example.org",
     12: "nic"},
    {},
    {0: "není datum", 2: "Eva", 3: "Svobodová"},
]
write_sheet("contacts.xls", "Kontakty", CONTACT_HEADINGS, CONTACTS)
