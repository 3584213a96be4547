Konec hlavičky$$<TAVR NAME="KONEC_HLAVICKY">
Konec těla$$<TAVR NAME="KONEC_TELA">
Navigace stránek$$<TAVR NAME="LISTA">
Vytvořit adresář$$<TAVR NAME="MKDIR" TEXT="obrazky">
Kopírovat soubor$$<TAVR NAME="COPY" TEXT="styl.css">
Autor stylu$$<TAVR NAME="AUTORSTYLU" TEXT="">
