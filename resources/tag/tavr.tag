Název filmu$$<TAVR NAME="NAZEV">
Původní název$$<TAVR NAME="PUVODNI_NAZEV">
Rok$$<TAVR NAME="ROK">
Délka$$<TAVR NAME="DELKA">
Žánry$$<TAVR NAME="ZANR" ODDELOVAC=", ">
Země$$<TAVR NAME="ZEME" ODDELOVAC=", ">
Režie$$<TAVR NAME="REZIE" ODDELOVAC=", ">
Herci$$<TAVR NAME="HERCI" ODDELOVAC=", ">
Hlavní role$$<TAVR NAME="HERCI" ODDELOVAC=", " HLAVNI="ANO">
Obsah$$<TAVR NAME="OBSAH">
Hodnocení$$<TAVR NAME="HODNOCENI">
Médium$$<TAVR NAME="TYP_CISLO_MEDIA">
Booklet$$<TAVR NAME="BOOKLET" ADRESAR="obrazky">
Obal$$<TAVR NAME="OBAL" ADRESAR="obrazky">
