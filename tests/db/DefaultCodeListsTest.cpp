/*
 * Checks what a newly created catalogue database holds against default rows written out below as
 * pipe-separated text. PipeRows splits that text, and ExpectedLists and ExpectedCountries turn it
 * into the rows a select should return, the latter adding ISO codes from the system's iso-codes
 * files and the language columns. The tests create and fill a database through the Schema
 * functions, read it back through CatalogueProbe and compare. Further tests provoke failures to
 * see which tables, rows and transactions remain, and one looks at the insert statements without
 * opening a database. Tests that need a database open a temporary one of their own, so none
 * depends on another having run.
 */
#include "db/DefaultCodeLists.h"
#include "db/DataAccess.h"
#include "support/CatalogueProbe.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Every default row of the code lists but c_zeme, as "select * from <table> order by id" returns it;
// ~ stands for NULL.
const char* const kLists = R"(
@c_typ
1|DVD|DVD|1|1|clRed
2|Blu-ray|Blu-ray|2|1|$00EE861C
3|HD-DVD|HD-DVD|3|1|clWhite
4|VHS|VHS|4|1|$008BB3CD
5|VCD|VCD|5|1|$0032CD32
6|SVCD|SVCD|6|1|$00EB6A87
7|Avi|Avi|7|1|$00AD16FF
8|DivX|DivX|8|1|$002222B2
9|MKV|MKV|9|1|$008C3AEE
10|Kamera|Kamera|10|1|$000EADEE
@c_status
1|vlastním|vlastním|1|1|~
2|chci mít|chci mít|2|1|~
3|na prodej|na prodej|3|1|~
4|nevlastním|nevlastním|4|1|~
@c_edice
1|N/A|N/A|1|1
2|DiViDi|DiViDi|12|1
3|BLESK|BLESK|5|1
5|Benzina|Benzina|4|1
6|ŠÍP|ŠÍP|46|1
7|PRÁVO|PRÁVO|42|1
8|MF Dnes|MF Dnes|35|1
9|Svět DVD|Svět DVD|47|1
10|SPORT|SPORT|45|1
11|Aha!|Aha!|2|1
12|FILMAG|FILMAG|24|1
13|VAPET|VAPET|48|1
14|DVDMAG|DVDMAG|16|1
15|DVD HIT!|DVD HIT!|13|1
16|VLASTA|VLASTA|49|1
18|LEVNÉ KNIHY|LEVNÉ KNIHY|32|1
19|DVD edice|DVD edice|14|1
20|Edice ráj DVD|Edice ráj DVD|19|1
21|LN|LN|33|1
22|FILMAG Speciál|FILMAG Speciál|25|1
25|reklamní|reklamní|43|1
26|DVD speciál|DVD speciál|17|1
27|COMPUTER|COMPUTER|10|1
30|DATART|DATART|11|1
31|imp|imp|30|1
32|Filmhouse|Filmhouse|27|1
33|ATYPFILM|ATYPFILM|3|1
34|FILM Týdne|FILM Týdne|22|1
35|Řešetlák|Řešetlák|44|1
36|Edice Filmák|Edice Filmák|18|1
37|Klub -půjčovna|Klub -půjčovna|31|1
38|POPRON|POPRON|41|1
39|MIDO|MIDO|36|1
40|Filmexport|Filmexport|26|1
41|Země pohádek|Země pohádek|50|1
43|BH Promo|BH Promo|7|1
44|Filmák|Filmák|23|1
45|Moving Culture|Moving Culture|37|1
47|NORTH VIDEO|NORTH VIDEO|39|1
48|dvdcom|dvdcom|15|1
49|PB Publishing|PB Publishing|40|1
50|F.H.E.|F.H.E.|21|1
51|Bontonfilm|Bontonfilm|8|1
52|Europe Production|Europe Production|20|1
53|Cinema Club|Cinema Club|9|1
54|FilmParáda|FilmParáda|28|1
55|FilmPremiéra|FilmPremiéra|29|1
@c_distributor
1|N/A|N/A|1|1
2|Artcam|Artcam|2|1
3|Bioscop|Bioscop|3|1
4|Bontonfilm|Bontonfilm|4|1
5|Bontonfilm-Alfa|Bontonfilm-Alfa|5|1
6|Bontonfilm-Beta|Bontonfilm-Beta|6|1
7|CinemArt|CinemArt|7|1
8|Falcon|Falcon|8|1
9|Falcon Home Video|Falcon Home Video|9|1
10|Hollywood Classic Entertainment|Hollywood Classic Entertainment|10|1
11|Intersonic|Intersonic|11|1
12|Magic Box|Magic Box|12|1
13|SPI International|SPI International|13|1
14|Warner Bros. ČR|Warner Bros. ČR|14|1
@c_menu
1|N/A|N/A|1|1
2|s menu|s menu|2|1
3|bez menu|bez menu|3|1
@c_norma
1|N/A|N/A|1|1
2|Pal|Pal|2|1
3|Secam|Secam|3|1
@c_format
1|N/A|N/A|1|1
2|4:3 (1.33:1)|4:3 (1.33:1)|2|1
3|16:9 (1.85:1)|16:9 (1.85:1)|3|1
@c_medium
1|N/A|N/A|1|1
2|Originál|Originál|2|1
3|Originál 9|Originál 9|3|1
4|Originál 5|Originál 5|4|1
5|Kopie 5|Kopie 5|5|1
6|Kopie 9|Kopie 9|6|1
7|Originál ?|Originál ?|7|1
8|Recorder 5|Recorder 5|8|1
9|Recorder 9|Recorder 9|9|1
10|Originál 25|Originál 25|10|1
11|Originál 50|Originál 50|11|1
12|Kopie 25|Kopie 25|12|1
@c_lokace
1|N/A|N/A|1|1|~
2|Doma|Doma|2|1|~
@c_soutez
1|N/A|N/A|1|1
2|Český lev|Český lev|2|1
3|Oscar|Oscar|3|1
@c_kategorie
1|N/A|N/A|1|1
2|Kamera|Kamera|2|1
3|Hudba|Hudba|3|1
4|Zvuk|Zvuk|4|1
5|Dekorace|Dekorace|5|1
6|Film|Film|6|1
7|Kostýmy|Kostýmy|7|1
8|Režie|Režie|8|1
9|Zvukové efekty|Zvukové efekty|9|1
10|Vizuální efekty|Vizuální efekty|10|1
11|Hudební dramaturgie|Hudební dramaturgie|11|1
12|Obraz|Obraz|12|1
13|Střih|Střih|13|1
14|Hlavní role|Hlavní role|14|1
15|Efekty|Efekty|15|1
16|Snímek|Snímek|16|1
17|Vedlejší role|Vedlejší role|17|1
18|Muzika|Muzika|18|1
19|Scénář|Scénář|19|1
20|Nejlepší film|Nejlepší film|20|1
21|Nejlepší herečka v hlavní roli|Nejlepší herečka v hlavní roli|21|1
22|Herec|Herec|22|1
23|Herečka|Herečka|23|1
24|Nejlepší původní píseň|Nejlepší původní píseň|24|1
25|Nejlepší herec|Nejlepší herec|25|1
26|Nejlepší herečka|Nejlepší herečka|26|1
@c_zanr
1|~|akční|akční|~|1|1|~
2|~|animovaný|animovaný|~|1|2|~
3|~|cestopisný|cestopisný|~|1|3|~
4|~|detektivní|detektivní|~|1|4|~
5|~|dobrodružný|dobrodružný|~|1|5|~
6|~|drama|drama|~|1|6|~
7|~|erotika|erotika|~|1|7|~
8|~|historický|historický|~|1|8|~
9|~|horor|horor|~|1|9|~
10|~|klipy|klipy|~|1|10|~
11|~|komedie|komedie|~|1|11|~
12|~|koncert|koncert|~|1|12|~
13|~|melodie|melodie|~|1|13|~
14|~|pohádka|pohádka|~|1|14|~
15|~|přírodovědný|přírodovědný|~|1|15|~
16|~|rodinný|rodinný|~|1|16|~
17|~|romantický|romantický|~|1|17|~
18|~|sci-fi|sci-fi|~|1|18|~
19|~|sitkom|sitkom|~|1|19|~
20|~|thriller|thriller|~|1|20|~
21|~|válečný|válečný|~|1|21|~
22|~|výukový|výukový|~|1|22|~
23|~|jiný|jiný|~|1|23|~
@c_kanal
1|~|2.0|2.0|~|1|1
2|~|5.1|5.1|~|1|2
3|~|DTS|DTS|~|1|3
4|~|7.1|7.1|~|1|4
5|~|2.1|2.1|~|0|5
6|~|mono|mono|~|0|6
@c_stav
1|nové|nové|1|1|~
2|jemně poškrábané|jemně poškrábané|2|1|~
3|mírně poškrábané|mírně poškrábané|3|1|~
4|poškrábané|poškrábané|4|1|~
5|nečitelné|nečitelné|5|1|~
@c_barcode
1|N/A|0|0
2|pracovna|1|0
3|obyvák|2|0
4|chodba|3|0
5|ložnice|4|0
6|N/A|0|1
7|skříň|1|1
8|prosklená skříňka|2|1
9|skříň pod TV|3|1
10|velká skříň|4|1
11|N/A|0|2
12|spodní|1|2
13|prostřední|2|2
14|horní|3|2
15|první|4|2
16|druhá|5|2
17|třetí|6|2
18|čtvrtá|7|2
19|pátá|8|2
20|N/A|0|3
21|přední|1|3
22|prostřední|2|3
23|zadní|3|3
24|7 mm (ultraslim)|0|4
25|9 mm (slim)|1|4
26|14 mm (standard)|2|4
27|20 mm (až 4 média)|3|4
28|26 mm (až 8 médií)|4|4
29|33 mm (až 10 médií)|5|4
@c_bonus
1|nepovedené záběry|nepovedené záběry|10|1
2|vystřižené scény|vystřižené scény|17|1
3|komentář režiséra|komentář režiséra|9|1
4|Easter Egg|Easter Egg|5|1
5|filmografie herců|filmografie herců|7|1
6|fotogalerie|fotogalerie|8|1
7|rozhovory|rozhovory|13|1
8|trailer|trailer|14|1
9|film o filmu|film o filmu|6|1
10|z naší nabídky|z naší nabídky|18|1
11|upoutávka|upoutávka|15|1
12|o režisérovi|o režisérovi|12|1
13|záběry z natáčení|záběry z natáčení|19|1
14|další|další|2|1
15|Biografie|Biografie|4|1
16|N/A|N/A|1|1
17|Dokument|Dokument|3|1
18|nenechte si ujít|nenechte si ujít|11|1
19|vychází na DVD|vychází na DVD|16|1
)";

// c_zeme: id|zkratka|pozice|nazev|vlastni_nazev, an empty vlastni_nazev meaning the same as nazev.
const char* const kCountries = R"(
1|AF|7|Prozatímní islámský stát Afghánistán|Afghánistán
2|AL|9|Albánská republika|Albánie
3|AQ|17|Antarktida|
4|DZ|10|Alžírská lidová demokratická republika|Alžírsko
5|AS|11|Americká Samoa|
6|AD|13|Andorrské knížectví|Andorra
7|AO|14|Angolská republika|Angola
8|AG|18|Antigua a Barbuda|
9|AZ|26|Ázerbájdžánská republika|Ázerbájdžán
10|AR|19|Argentinská republika|Argentina
11|AU|25|Austrálie|
12|AT|55|Rakouská republika|Rakousko
13|BS|27|Bahamské společenství|Bahamy
14|BH|28|Bahrajnské království|Bahrajn
15|BD|29|Bangladéšská lidová republika|Bangladéš
16|AM|21|Arménská republika|Arménie
17|BB|30|Barbados|
18|BE|32|Belgické království|Belgie
19|BM|36|Bermudy|
20|BT|37|Bhútánské království|Bhútán
21|BO|38|Bolivijská republika|Bolívie
22|BA|39|Bosna a Hercegovina|
23|BW|40|Botswanská republika|Botswana
24|BV|41|Bouvetův ostrov|
25|BR|42|Brazilská federativní republika|Brazílie
26|BZ|33|Belize|
27|IO|43|Britské indickooceánské území|
28|SB|207|Šalamounovy ostrovy|
29|VG|44|Britské Panenské ostrovy|
30|BN|45|Brunej Darussalam|
31|BG|244|Bulharská republika|Bulharsko
32|MM|170|Myanmarský svaz|Myanmar
33|BI|48|Burundská republika|Burundi
34|BY|34|Běloruská republika|Bělorusko
35|KH|116|Kambodžské království|Kambodža
36|CM|117|Kamerunská republika|Kamerun
37|CA|118|Kanada|
38|CV|120|Kapverdská republika|Kapverdy
39|KY|115|Kajmanské ostrovy|
40|CF|160|Středoafrická republika|
41|LK|227|Srílanská demokratická socialistická republika|Srí Lanka
42|TD|52|Čadská republika|Čad
43|CL|96|Chilská republika|Chile
44|CN|247|Čínská lidová republika|Čína
45|TW|202|Tchaj-wan, čínská provincie|Tchaj-wan
46|CX|220|Vánoční ostrov|
47|CC|125|Kokosové ostrovy|
48|CO|126|Kolumbijská republika|Kolumbie
49|KM|127|Komorský svaz|Komory
50|YT|97|Mayotte|
51|CG|128|Konžská republika|Kongo
52|CD|129|Konžská demokratická republika|Kongo, demokratická republika
53|CK|51|Cookovy ostrovy|
54|CR|132|Kostarická republika|Kostarika
55|HR|253|Chorvatská republika|Chorvatsko
56|CU|133|Kubánská republika|Kuba
57|CY|135|Kyperská republika|Kypr
58|CZ|246|Česká republika|Česko
59|BJ|35|Beninská republika|Benin
60|DK|249|Dánské království|Dánsko
61|DM|59|Dominické společenství|Dominika
62|DO|60|Dominikánská republika|
63|EC|63|Ekvádorská republika|Ekvádor
64|SV|211|Salvadorská republika|Salvador
65|GQ|205|Republika Rovníková Guinea|Rovníková Guinea
66|ET|66|Etiopská federativní demokratická republika|Etiopie
67|ER|64|Eritrea|
68|EE|250|Estonská republika|Estonsko
69|FO|69|Faerské ostrovy|
70|FK|70|Falklandy (Malvíny)|
71|GS|112|Jižní Georgie a Jižní Sandwichovy ostrovy|
72|FJ|71|Republika Fidžijské ostrovy|Fidži
73|FI|73|Finská republika|Finsko
74|AX|8|Alandské ostrovy|
75|FR|251|Francouzská republika|Francie
76|GF|75|Francouzská Guyana|
77|PF|77|Francouzská Polynésie|
78|TF|76|Francouzská jižní území|
79|DJ|61|Džibutská republika|Džibutsko
80|GA|78|Gabonská republika|Gabon
81|GE|84|Gruzie|
82|GM|79|Gambijská republika|Gambie
83|PS|65|Okupovaná palestinská území|Palestina
84|DE|258|Spolková republika Německo|Německo
85|GH|80|Ghanská republika|Ghana
86|GI|81|Gibraltar|
87|KI|124|Republika Kiribati|Kiribati
88|GR|266|Řecká republika|Řecko
89|GL|83|Grónsko|
90|GD|82|Grenada|
91|GP|85|Guadeloupe|
92|GU|86|Guam|
93|GT|87|Guatemalská republika|Guatemala
94|GN|89|Guinejská republika|Guinea
95|GY|91|Guyanská republika|Guyana
96|HT|92|Haitská republika|Haiti
97|HM|93|Heardův ostrov a McDonaldovy ostrovy|
98|VA|237|Svatý stolec (Vatikánský městský stát)|
99|HN|94|Honduraská republika|Honduras
100|HK|95|Hongkong, zvláštní administrativní oblast Čínské lidové republiky|Hongkong
101|HU|257|Maďarská republika|Maďarsko
102|IS|254|Islandská republika|Island
103|IN|99|Indická republika|Indie
104|ID|100|Indonéská republika|Indonésie
105|IR|102|Íránská islámská republika|Írán
106|IQ|101|Irácká republika|Irák
107|IE|103|Irsko|
108|IL|106|Izraelský stát|Izrael
109|IT|255|Italská republika|Itálie
110|CI|199|Republika Pobřeží slonoviny|Pobřeží slonoviny
111|JM|107|Jamajka|
112|JP|108|Japonsko|
113|KZ|122|Republika Kazachstán|Kazachstán
114|JO|113|Jordánské hášimovské království|Jordánsko
115|KE|123|Keňská republika|Keňa
116|KP|131|Korejská lidově demokratická republika|Korea, lidově demokratická republika
117|KR|130|Korejská republika|Korea
118|KW|134|Kuvajtský stát|Kuvajt
119|KG|136|Republika Kyrgyzstán|Kyrgyzstán
120|LA|137|Laoská lidově demokratická republika|Laos
121|LB|139|Libanonská republika|Libanon
122|LS|138|Lesothské království|Lesotho
123|LV|144|Lotyšská republika|Lotyšsko
124|LR|140|Liberijská republika|Libérie
125|LY|141|Libyjská arabská lidová socialistická džamáhírije|Libye
126|LI|142|Lichtenštejnské knížectví|Lichtenštejnsko
127|LT|256|Litevská republika|Litva
128|LU|145|Lucemburské velkovévodství|Lucembursko
129|MO|146|Macao, zvláštní administrativní oblast Čínské lidové republiky|Macao
130|MG|147|Madagaskarská republika|Madagaskar
131|MW|151|Malawská republika|Malawi
132|MY|150|Malajsie|
133|MV|105|Maledivská republika|Maledivy
134|ML|104|Maliská republika|Mali
135|MT|154|Maltská republika|Malta
136|MQ|157|Martinik|
137|MR|159|Mauritánská islámská republika|Mauritánie
138|MU|158|Mauricijská republika|Mauricius
139|MX|163|Spojené státy mexické|Mexiko
140|MC|166|Monacké knížectví|Monako
141|MN|167|Mongolsko|
142|MD|165|Moldavská republika|Moldavsko
143|ME|53|Republika Černá Hora|Černá Hora
144|MS|168|Montserrat|
145|MA|155|Marocké království|Maroko
146|MZ|169|Mosambická republika|Mosambik
147|OM|189|Sultanát Omán|Omán
148|NA|171|Namibijská republika|Namibie
149|NR|172|Nauruská republika|Nauru
150|NP|176|Nepálské království|Nepál
151|NL|252|Nizozemské království|Nizozemsko
152|AN|182|Nizozemské Antily|
153|AW|22|Aruba|
154|NC|186|Nová Kaledonie|
155|VU|209|Vanuatská republika|Vanuatu
156|NZ|187|Nový Zéland|
157|NI|180|Nikaragujská republika|Nikaragua
158|NE|178|Nigerská republika|Niger
159|NG|179|Nigérijská federativní republika|Nigérie
160|NU|181|Niue|
161|NF|74|Norfolk|
162|NO|261|Norské království|Norsko
163|MP|216|Společenství Severních Marian|Severní Mariany
164|UM|161|Menší odlehlé ostrovy USA|
165|FM|164|Federativní státy Mikronésie|Mikronésie
166|MH|156|Republika Marshallovy ostrovy|Marshallovy ostrovy
167|PW|192|Palauská republika|Palau
168|PK|191|Pákistánská islámská republika|Pákistán
169|PA|194|Panamská republika|Panama
170|PG|193|Papua Nová Guinea|
171|PY|196|Paraguayská republika|Paraguay
172|PE|184|Peruánská republika|Peru
173|PH|72|Filipínská republika|Filipíny
174|PN|183|Pitcairn|
175|PL|262|Polská republika|Polsko
176|PT|56|Portugalská republika|Portugalsko
177|GW|90|Republika Guinea-Bissau|Guinea-Bissau
178|TL|174|Demokratická republika Východní Timor|Východní Timor
179|PR|57|Portoriko|
180|QA|121|Stát Katar|Katar
181|RE|54|Réunion|
182|RO|206|Rumunsko|
183|RU|265|Ruská federace|Rusko
184|RW|208|Rwandská republika|Rwanda
185|SH|214|Svatá Helena|
186|KN|153|Svatý Kryštof a Nevis|
187|AI|15|Anguilla|
188|LC|213|Svatá Lucie|
189|PM|210|Saint Pierre a Miquelon|
190|VC|239|Svatý Vincenc a Grenadiny|
191|SM|46|Sanmarinská republika|San Marino
192|ST|238|Demokratická republika Svatý Tomáš a Princův ostrov|Svatý Tomáš
193|SA|243|Saúdskoarabské království|Saúdská Arábie
194|SN|215|Senegalská republika|Senegal
195|RS|270|Republika Srbsko|Srbsko
196|SC|217|Seychelská republika|Seychely
197|SL|218|Republika Sierra Leone|Sierra Leone
198|SG|219|Singapurská republika|Singapur
199|SK|267|Slovenská republika|Slovensko
200|VN|185|Vietnamská socialistická republika|Vietnam
201|SI|268|Slovinská republika|Slovinsko
202|SO|222|Somálská republika|Somálsko
203|ZA|111|Jihoafrická republika|
204|ZW|4|Zimbabwská republika|Zimbabwe
205|ES|271|Španělské království|Španělsko
206|EH|5|Západní Sahara|
207|SD|229|Súdánská republika|Súdán
208|SR|230|Surinamská republika|Surinam
209|SJ|231|Svalbard a ostrov Jan Mayen|
210|SZ|148|Svazijské království|Svazijsko
211|SE|272|Švédské království|Švédsko
212|CH|143|Švýcarská konfederace|Švýcarsko
213|SY|241|Syrská arabská republika|Sýrie
214|TJ|263|Republika Tádžikistán|Tádžikistán
215|TH|248|Thajské království|Thajsko
216|TG|235|Tožská republika|Togo
217|TK|233|Tokelau|
218|TO|198|Království Tonga|Tonga
219|TT|197|Republika Trinidad a Tobago|Trinidad a Tobago
220|AE|224|Spojené arabské emiráty|
221|TN|195|Tuniská republika|Tunisko
222|TR|273|Turecká republika|Turecko
223|TM|228|Turkmenistán|
224|TC|204|Turks a Caicos|
225|TV|236|Tuvalu|
226|UG|240|Ugandská republika|Uganda
227|UA|226|Ukrajina|
228|MK|149|Bývalá jugoslávská republika Makedonie|Makedonie
229|EG|62|Egyptská arabská republika|Egypt
230|GB|242|Spojené království Velké Británie a Severního Irska|Velká Británie
231|GG|88|Guernsey|
232|JE|110|Jersey|
233|IM|190|Ostrov Man|
234|TZ|203|Sjednocená republika Tanzanie|Tanzanie
235|US|225|Spojené státy americké|Spojené státy
236|VI|12|Americké Panenské ostrovy|
237|BF|47|Burkina Faso|
238|UY|223|Uruguayská východní republika|Uruguay
239|UZ|221|Republika Uzbekistán|Uzbekistán
240|VE|200|Bolívarovská republika Venezuela|Venezuela
241|WF|173|Wallis a Futuna|
242|WS|212|Nezávislý stát Samoa|Samoa
243|YE|109|Jemenská republika|Jemen
244|[AC]|23|Zambijská republika|Ascension
245|[XS]|16|Antarktický oceán|
246|[XN]|20|Arktický oceán|
247|[XA]|24|Atlantický oceán|
248|BU (> MM)|31|Barma|
249|[EA]|49|Ceuta, Melilla|
250|[CP]|50|Clipperton|
251|ČSSR (†)|245|Československá Socialistická Republika|Československo
252|[DG]|58|Diego Garcia|
253|[EU]|67|Evropská unie|
254|CE (> EU)|68|Evropské společenství|
255|[XI]|98|Indický oceán|
256|YU (†)|269|Jugoslávie|
257|[IC]|119|Kanárské ostrovy|
258|[FX]|162|Metropolitní Francie|
259|NDR (†)|260|Německá Demokratická Republika|Německá Demokratická Repoublika
260|NSR (†)|259|Německá Spolková Republika|
261|NT (†)|177|Neutrální zóna (Saúdská Arábie-Irák)|
262|[XO]|188|Oběžná dráha|
263|SU (†)|264|Svaz Sovětských Socialistických Republik|Sovětský svaz
264|BL|234|Svatý Bartoloměj|
265|MF|152|Svatý Martin (franc. část)|
266|[XP]|201|Tichý oceán|
267|[TA]|232|Tristan da Cunha|
268|TP (> TL)|175|Východní Timor|
269|ZR (> CD)|114|Zair|
270|ZM|6|Zambie|
271|N/A|2|nezjištěno|
272|N/A|3|zvláštní položky|(empty)
273|N/A|1|bez zadání|(empty)
)";

// The rows that are languages or set flags:
// id|row|dvd_nazev|z_nazev|t_nazev|stav|stav_zvuk|stav_tit|z_zkratka|t_zkratka
const char* const kLanguages = R"(
10|Argentina||||1|||AR|AR
31|Bulharsko|Bulgarian|bulharsky|bulharské||||bg|bg
44|Čína|Chinese|čínsky|čínské|1|1|1|zh|zh
55|Chorvatsko|Croatian|chorvatsky|chorvatské||||hr|hr
58|Česko|Czech|česky|české|1|1|1|cz|cz
60|Dánsko|Danish|dánsky|dánské|1|1|1|da|da
68|Estonsko|Estonian|estonsky|estonské||||et|et
75|Francie|French|francouzsky|francouzské|1|1|1|fr|fr
84|Německo|German|německy|německé|1|1|1|de|de
88|Řecko|Greek|řecky|řecké||||el|el
101|Maďarsko|Hungarian|maďarsky|maďarské|1|1|1|hu|hu
102|Island|Icelandic|islandsky|islandské||||is|is
103|Indie|Hindi|Hindsky|hindské||||hi|hi
109|Itálie|Italian|italsky|italské|1|1|1|it|it
115|Keňa|Thai||||||th|th
127|Litva|Lithuanian|litevsky|litevské||||lt|lt
151|Nizozemsko|Dutch|holandsky|holandské|1|1|1|nl|nl
162|Norsko|Norwegian|norsky|norské||||nb|nb
175|Polsko|Polish|polsky|polské|1|1|1|pl|pl
183|Rusko|Russian|rusky|ruské|1|1|1|ru|ru
193|Saúdská Arábie|Arabic|arabsky|arabské||||ar|ar
195|Srbsko|Serbian|srbsky|srbské||||sr|sr
199|Slovensko|Slovak|slovensky|slovenské|1|1|1|sk|sk
201|Slovinsko|Slovenian|slovinsky|slovinské||||sl|sl
205|Španělsko|Spanish|španělsky|španělské|1|1|1|es|es
211|Švédsko|Swedish|švédsky|švédské|1|1|1|sv|sv
214|Tádžikistán||rusky||1|||TJ|TJ
215|Thajsko|Thai|čínsky|čínské|1|1|1|TH|TH
222|Turecko|Turkish|turecky|turecké|1|1|1|tr|tr
230|Velká Británie|English|anglicky|anglické|1|1|1|en|en
235|Spojené státy||||1|0|0|US|US
251|Československo||česky||1|||ČSSR (†)|ČSSR (†)
256|Jugoslávie||srbochorvatsky||1|||YU (†)|YU (†)
259|Německá Demokratická Repoublika||německy||1|||NDR (†)|NDR (†)
260|Německá Spolková Republika||německy||1|||NSR (†)|NSR (†)
263|Sovětský svaz||rusky||1|||SU (†)|SU (†)
271|nezjištěno||nezjištěny|bez titulků|1|0|1|nezjištěny|bez titulků
272|zvláštní položky||pro nevidomé|pro neslyšící|0|0|1|pro nevidomé|pro neslyšící
273|bez zadání||N/A|N/A|0|1|1|N/A|N/A
)";

using Rows = QList<QStringList>;

// Splits one of the raw texts above into rows of fields. The result carries no column names, so
// callers address fields by position and rely on the column order given in the comment over each
// text. Nothing is trimmed or unescaped, which means a field can't itself contain a pipe.
QList<QStringList> PipeRows(const char* text) {
    QList<QStringList> out;
    // Skipping empty parts drops the blank line that the line break after the opening R"(
    // produces. Inside a line empty fields are kept, and they have to be:
    // "10|Argentina||||1|||AR|AR" must give ten fields, so that the 1 lands at index 5 and the
    // abbreviations at 8 and 9.
    for (const QString& line : QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts))
        out << line.split('|');
    return out;
}

// Maps a table name to its expected rows in id order. A line starting with @ switches the table
// that the following rows are added to, so the first line of the text has to be such a header.
QMap<QString, Rows> ExpectedLists() {
    QMap<QString, Rows> out;
    QString current;
    for (const QStringList& r : PipeRows(kLists)) {
        // A header has a single field, and mid(1) cuts off the @, so "@c_typ" selects the key
        // "c_typ". The table gets its map entry with its first row, which means a header without
        // rows would leave no key behind.
        if (r[0].startsWith('@')) {
            current = r[0].mid(1);
            continue;
        }
        // A copy is edited because r refers to a const row. Only a field that is exactly ~ becomes
        // the word NULL, the form in which the rows read back are expected to show a database
        // null; an empty field stays empty text and is a different value.
        QStringList row = r;
        for (QString& v : row)
            if (v == "~") v = "NULL";
        out[current] << row;
    }
    return out;
}

// ISO 3166-1 alpha-2 -> (numeric, alpha-3), with the withdrawn codes of ISO 3166-3 where a code is gone.
QMap<QString, QPair<QString, QString>> IsoCodes() {
    // The key is the two-letter code. Looking up a code that is absent through value() gives a
    // pair of empty strings, which ends up as empty n3 and a3 columns in the expected row.
    QMap<QString, QPair<QString, QString>> out;
    // The order matters: 3166-3 is read first so that an entry of 3166-1 with the same two-letter
    // code overwrites it. Reversed, a withdrawn country would win wherever its code has been given
    // out again. Codes found only among the withdrawn ones, such as AN in row 152, survive from
    // the first pass.
    for (const char* part : {"3166-3", "3166-1"}) {
        QFile f(QString("/usr/share/iso-codes/json/iso_%1.json").arg(part));
        // A file that can't be opened is skipped without a message. Its codes are then missing
        // from the map, and the difference shows up later, when the c_zeme rows are compared, as
        // empty or NULL n3 and empty a3. The comparison therefore depends on the iso-codes data
        // being installed at this path.
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Each file is an object whose one key used here equals the part name and holds the array
        // of entries. Text that doesn't parse yields an empty array, so the loop simply does
        // nothing.
        for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).object().value(part).toArray()) {
            const QJsonObject o = v.toObject();
            // Entries without a two-letter code have no key to be stored under. The numeric code
            // passes through toInt to lose its leading zeros, because the database column is an
            // integer: "004" for AF becomes "4", the value seen in the first insert statement.
            if (o.contains("alpha_2"))
                out[o["alpha_2"].toString()] = {QString::number(o["numeric"].toString().toInt()),
                                                o["alpha_3"].toString()};
        }
    }
    return out;
}

// The 16 columns of c_zeme in table order.
Rows ExpectedCountries(bool server) {
    // Each row is assembled in three layers: the basic columns from kCountries with the ISO codes,
    // then the language columns for ids listed in kLanguages, and last, for the servers, the
    // changes their column types and widths cause. The later layers overwrite earlier ones, so
    // their order can't be swapped.
    const auto iso = IsoCodes();
    QMap<int, QStringList> languages;
    // Keyed by id because only some countries have language data. The second field, the country
    // name, is there for the reader and isn't used when the row is built.
    for (const QStringList& l : PipeRows(kLanguages))
        languages[l[0].toInt()] = l;
    Rows out;
    for (const QStringList& c : PipeRows(kCountries)) {
        const int id = c[0].toInt();
        const QString zkratka = c[1];
        // Three cases: an empty field repeats nazev, so row 3 has Antarktida in both columns; the
        // marker "(empty)" stands for a truly empty value, as in rows 272 and 273; other text is
        // taken as it is, as Afghánistán in row 1.
        QString vlastni = c[4].isEmpty() ? c[3] : c[4] == "(empty)" ? QString() : c[4];
        // The a2 column repeats zkratka except in two special rows. Rows 271 and 272 both have N/A
        // as zkratka but hold a text of their own in a2, while row 273 keeps N/A in both.
        QString a2 = id == 271 ? QString("bez titulků") : id == 272 ? QString("pro neslyšící") : zkratka;
        QString n3, a3;
        // Only ids up to 243 take their codes from ISO. Later rows keep n3 and a3 empty even where
        // a lookup would succeed, as for BL in row 264 or ZM in row 270, so the limit must not be
        // replaced by a test for a known code.
        if (id <= 243) {
            n3 = iso.value(a2).first;
            a3 = iso.value(a2).second;
        } else if (id == 244) {
            // Row 244 has [AC] as its abbreviation, which is no key in the ISO map, yet it carries
            // a number and a three-letter code. They are therefore written out here.
            n3 = "894";
            a3 = "ZMB";
        }
        // Positions count from 0: id, n3, a2, a3, dvd_nazev, nazev, vlastni_nazev, z_nazev,
        // t_nazev, zkratka, stav, stav_zvuk, stav_tit, pozice, z_zkratka, t_zkratka. Without
        // language data the last two repeat zkratka, which is why it appears three times. The
        // numeric indexes used below depend on this order.
        QStringList row{QString::number(id),
                        n3,
                        a2,
                        a3,
                        "",
                        c[3],
                        vlastni,
                        "",
                        "",
                        zkratka,
                        "",
                        "",
                        "",
                        c[2],
                        zkratka,
                        zkratka};
        // Language data replaces the empty defaults and also the two trailing abbreviations. Row
        // 58 thus keeps CZ at index 9 but gets cz at 14 and 15. An empty field in kLanguages
        // overwrites too, so row 115 ends with empty z_nazev and t_nazev. The contains test keeps
        // operator[] from inserting an empty list for other ids.
        if (languages.contains(id)) {
            const QStringList& l = languages[id];
            row[4] = l[2];
            row[7] = l[3];
            row[8] = l[4];
            row[10] = l[5];
            row[11] = l[6];
            row[12] = l[7];
            row[14] = l[8];
            row[15] = l[9];
        }
        // This has to follow the language step, which can itself write empty text into stav,
        // stav_zvuk and stav_tit, as for row 31. SQLite can keep '' in an integer column, so its
        // rows stay unchanged, while the servers are expected to return NULL. Empty text columns
        // such as dvd_nazev stay empty on both sides.
        if (server)
            for (int i : {1, 10, 11, 12}) // the integer columns n3, stav, stav_zvuk, stav_tit
                if (row[i].isEmpty()) row[i] = "NULL";
        out << row;
    }
    // Ids run from 1 to 273 without a gap, so row id 71 is at index 70, id 100 at 99 and id 129 at
    // 128. The first text is vlastni_nazev cut from 41 to 40 characters, the other two are nazev
    // cut to 60. Adding a country in the middle of the list would shift these indexes.
    if (server) { // the three names longer than their columns, cut to fit
        out[70][6] = "Jižní Georgie a Jižní Sandwichovy ostrov";
        out[99][5] = "Hongkong, zvláštní administrativní oblast Čínské lidové repu";
        out[128][5] = "Macao, zvláštní administrativní oblast Čínské lidové republi";
    }
    return out;
}

using Recorder = CatalogueProbe::ProgressRecorder;

// Captions passed in for the progress steps. A table step shows the first one followed by a space
// and the table name, as in "Vytvářím tabulku c_kategorie"; the second one stands alone on the
// first step of the filling.
const QString kTableText = QString::fromUtf8("Vytvářím tabulku");
const QString kFillText = QString::fromUtf8("Vyplňuji tabulky přednastavenými hodnotami");

} // namespace

// Qt Test runs the private slots as tests and calls a slot named like a test plus _data first, to
// supply its rows; the test then runs once per row and reads the provider with QFETCH. The two
// slots without such a partner run once.
class DefaultCodeListsTest : public QObject {
    Q_OBJECT
private slots:
    void newCatalogueHoldsEveryDefaultRow_data() { TestEnv::AddProviderRows(); }
    void newCatalogueHoldsEveryDefaultRow() {
        QFETCH(QString, provider);
        // Declared before the connection so that C++ destroys them in reverse: conn goes first,
        // and the temporary database after it. Keep this order in the other tests as well.
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY2(CatalogueProbe::Open(db, conn), qPrintable(conn.LastError()));
        Recorder rec;
        QString error;
        QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, kTableText, kFillText, rec.Fn(), &error),
                 Schema::CreationFailure::None);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The creation must have ended the transaction it worked in, since the caller didn't open
        // one here. A transaction left open would still let this connection read its own rows, so
        // the comparisons below wouldn't reveal it.
        QVERIFY(!conn.InTransaction());
        // The servers share one set of expectations; SQLite differs from them in keeping empty
        // text in integer columns and in not cutting long texts.
        const bool server = provider != "SQLite";

        auto lists = ExpectedLists();
        // Guards the test data itself: should a table header get lost, its rows would be added to
        // the previous table and the count would no longer be 16.
        QCOMPARE(lists.size(), 16);
        // Index 9 is the row with id 10, and column 2 is the second name. The text has 31
        // characters and the servers keep 30 of them; the first name in the same row stays whole.
        if (server) lists["c_distributor"][9][2] = "Hollywood Classic Entertainmen";
        for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
            // Ordering by id makes the result comparable as a list, including the lists with gaps
            // in their ids, such as c_edice, which has no id 4 or 17.
            const Rows actual = CatalogueProbe::Rows(conn, "select * from " + it.key() + " order by id");
            // The message names the table and shows the first row read, which need not be the one
            // that differs.
            QVERIFY2(actual == it.value(),
                     qPrintable(it.key() + ": " +
                                (actual.isEmpty() ? QString("no rows") : actual.first().join('|'))));
        }
        const Rows countries = CatalogueProbe::Rows(conn, "select * from c_zeme order by id");
        const Rows expectedCountries = ExpectedCountries(server);
        // Checked before the loop because a failed QCOMPARE leaves the test function, so the
        // indexes 0 to 272 below are known to exist. Comparing row by row as joined text makes a
        // failure show the whole row on both sides.
        QCOMPARE(countries.size(), 273);
        for (int i = 0; i < 273; ++i)
            QCOMPARE(countries[i].join('|'), expectedCountries[i].join('|'));

        // Every other table starts empty.
        for (const QString& table : CatalogueProbe::TableNames(conn))
            if (!lists.contains(table) && table != "c_zeme")
                QCOMPARE(CatalogueProbe::Rows(conn, "select count(*) from " + table), Rows{{"0"}});

        // The ten steps the filling reports, as caption and progress value. Only the first has a
        // caption, and a value may repeat, as 93 does. They follow 37 steps recorded earlier, so
        // the filling starts at index 37.
        const QList<QPair<QString, int>> fill = {{kFillText, 69}, {"", 70}, {"", 72}, {"", 76}, {"", 78},
                                                 {"", 80},        {"", 82}, {"", 93}, {"", 93}, {"", 98}};
        QCOMPARE(rec.steps.size(), 37 + fill.size());
        QCOMPARE(rec.steps.mid(37), fill);
        // The last step before the filling already stands at 71, and the filling then begins at
        // 69. The recorded values therefore don't rise throughout, and a check for a steadily
        // growing sequence would fail here.
        QCOMPARE(rec.steps[36], qMakePair(kTableText + " c_kategorie", 71));
    }

    // Rows a user adds later take ids above the seeded ones, also where the seeded ids were given explicitly.
    void addedRowsTakeNewIds_data() { TestEnv::AddProviderRows(); }
    void addedRowsTakeNewIds() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        // An empty progress function is accepted, and the error text may be left out.
        QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, kTableText, kFillText, {}),
                 Schema::CreationFailure::None);
        // Each expected id is the highest default id plus one, not the number of rows plus one:
        // c_edice has 47 rows but ends at id 55, so the next is 56. PostgreSQL doesn't advance a
        // sequence when an insert names the id itself, so ids drawn from one would start again at
        // 1 and collide unless the filling moves it on.
        const QList<QPair<QString, QString>> next = {
            {"c_zeme", "274"}, {"c_bonus", "20"}, {"c_edice", "56"}, {"c_kategorie", "27"}, {"c_typ", "11"}};
        for (const auto& [table, id] : next) {
            QVERIFY2(conn.Exec("insert into " + table + " (nazev) values ('Nový')"),
                     qPrintable(conn.LastError()));
            // The new row is found by its name, which works because no default row in these five
            // tables is called Nový.
            QCOMPARE(CatalogueProbe::Rows(conn, "select id from " + table + " where nazev='Nový'"),
                     Rows{{id}});
        }
    }

    // A refused row fails the filling, and no row of it stays.
    void refusedRowFailsAndRollsBack_data() { TestEnv::AddProviderRows(); }
    void refusedRowFailsAndRollsBack() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(Schema::CreateSchema(conn, kTableText, {}));
        // The table is replaced by one that has just an id, so the schema looks complete but the
        // first insert into c_stav names columns that don't exist. This makes the filling fail
        // partway on each provider.
        QVERIFY(conn.Exec("drop table c_stav"));
        QVERIFY(conn.Exec("create table c_stav (id integer)"));
        QString error;
        QVERIFY(!Schema::FillDefaultCodeLists(conn, kFillText, {}, &error));
        // The error text has to begin with the refused statement, here the one for the first
        // c_stav row, so that a reader can tell which row failed. What follows it isn't compared.
        QVERIFY2(error.startsWith("insert into c_stav (nazev, vlastni_nazev, pozice, stav) values ('nové'"),
                 qPrintable(error));
        QVERIFY(!conn.InTransaction());
        // The c_zeme rows head the statement list, so a count of 0 shows that rows written before
        // the refused one are taken back. The tables themselves remain, because the schema was
        // created in a separate step beforehand.
        QCOMPARE(CatalogueProbe::Rows(conn, "select count(*) from c_zeme"), Rows{{"0"}});
        QCOMPARE(CatalogueProbe::Rows(conn, "select count(*) from c_kanal"), Rows{{"0"}});
    }

    // Inside the caller's transaction both steps join it, so giving the catalogue up removes the tables too.
    void callersTransactionHoldsSchemaAndRows_data() {
        // The providers are listed by hand instead of through AddProviderRows because MySQL can't
        // take part: it commits the open transaction implicitly on statements such as create
        // table, so a later rollback wouldn't remove the tables.
        QTest::addColumn<QString>("provider");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void callersTransactionHoldsSchemaAndRows() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(DataAccess::BeginTransaction(conn));
        QVERIFY(Schema::CreateSchema(conn, kTableText, {}));
        // CreateSchema must not commit a transaction it didn't begin; otherwise the rollback at
        // the end would have nothing to undo.
        QVERIFY(conn.InTransaction());
        // Removing one of the tables to be filled makes the next step fail while the transaction
        // is still open.
        QVERIFY(conn.Exec("drop table c_bonus"));
        QVERIFY(!Schema::FillDefaultCodeLists(conn, kFillText, {}));
        // After the failure the decision stays with the caller, so the filling may not roll back
        // by itself. No query is made before the rollback, since PostgreSQL refuses further
        // statements in a transaction once one has failed in it.
        QVERIFY(conn.InTransaction());
        QVERIFY(DataAccess::RollbackTransaction(conn));
        // The temporary database held no tables before, so an empty list means that the tables,
        // created inside the transaction, have gone with it.
        QCOMPARE(CatalogueProbe::TableNames(conn), QStringList{});
    }

    // An info table made beforehand gets in the way of the schema. The result must say that the
    // schema step failed rather than the filling, give an error text, and leave just the table
    // that was there before, so tables already created in the attempt have to be undone.
    void schemaFailureIsTold() {
        TestEnv::TempDatabase db("SQLite");
        Connection conn;
        QVERIFY(CatalogueProbe::Open(db, conn));
        QVERIFY(conn.Exec("create table info (id integer)"));
        QString error;
        QCOMPARE(Schema::CreateSchemaWithCodeLists(conn, kTableText, kFillText, {}, &error),
                 Schema::CreationFailure::Schema);
        QVERIFY(!error.isEmpty());
        QCOMPARE(CatalogueProbe::TableNames(conn), QStringList{"info"});
    }

    // The row statements as the providers get them: SQLite keeps the empty texts of integer columns, the
    // servers get NULL there.
    void rowStatements() {
        // No connection is needed, as the statements depend on the provider name alone. The first
        // c_zeme statement is compared in full for SQLite and MySQL: the three values after the
        // abbreviation AF are '' in one and NULL in the other, while the empty text columns stay
        // '' in both.
        const QStringList sqlite = Schema::DefaultCodeListStatements("SQLite");
        QVERIFY(sqlite.contains("INSERT INTO c_edice VALUES(2,'DiViDi','DiViDi',12,1);"));
        QCOMPARE(sqlite.first(),
                 QString::fromUtf8("INSERT INTO c_zeme VALUES(1,4,'AF','AFG','','Prozatímní islámský "
                                   "stát Afghánistán','Afghánistán','','','AF','','','',7,'AF','AF');"));
        QCOMPARE(Schema::DefaultCodeListStatements("MySQL").first(),
                 QString::fromUtf8("INSERT INTO c_zeme VALUES(1,4,'AF','AFG','','Prozatímní islámský stát "
                                   "Afghánistán','Afghánistán','','','AF',NULL,NULL,NULL,7,'AF','AF');"));
        // This form names its columns and leaves the id to the database, so the order of such
        // statements decides the ids. The texts '04' and '0' are read back as 4 and 0 in row 5 of
        // c_barcode.
        QVERIFY(sqlite.contains(
            QString::fromUtf8("insert into c_barcode (nazev, cislo, typ) values ('ložnice','04','0')")));
        // One statement per default row, 482 altogether. The terms are c_zeme followed by the
        // lists in the order of kLists, so a row added to a list changes its term here as well as
        // the text above.
        QCOMPARE(sqlite.size(), 273 + 10 + 4 + 47 + 14 + 3 + 3 + 3 + 12 + 2 + 3 + 26 + 23 + 6 + 5 + 29 + 19);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// in this same file, after the class definition. Without that include the meta-object members
// would be undefined at link time.
TAVRINO_TEST(DefaultCodeListsTest)
#include "DefaultCodeListsTest.moc"
