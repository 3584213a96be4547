Odstavec$$<p></p>
Tučně$$<b></b>
Kurzíva$$<i></i>
Odkaz$$<a href=""></a>
Obrázek$$<img src="" alt="">
Tabulka$$<table><tr><td></td></tr></table>
Řádek tabulky$$<tr><td></td></tr>
Nadpis$$<h1></h1>
Zalomení řádku$$<br>
Oddíl$$<div></div>
