<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>CurveEditor</name>
    <message>
        <location filename="../../app/curveeditor.ui" line="14"/>
        <source>Curves</source>
        <translation>Krzywe</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="42"/>
        <source>Logarithmic</source>
        <translation>Logarytmiczna</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="47"/>
        <source>Linear</source>
        <translation>Liniowa</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="52"/>
        <source>Exponential</source>
        <translation>Wykładnicza</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="57"/>
        <source>ON - OFF</source>
        <translation>WŁ. - WYŁ.</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="62"/>
        <source>Reversed</source>
        <translation>Odwrócona</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="67"/>
        <source>User1</source>
        <translation>Użytkownika 1</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="72"/>
        <source>User2</source>
        <translation>Użytkownika 2</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="77"/>
        <source>User3</source>
        <translation>Użytkownika 3</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="82"/>
        <source>User4</source>
        <translation>Użytkownika 4</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="87"/>
        <source>User5</source>
        <translation>Użytkownika 5</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="132"/>
        <source>copy</source>
        <translation>kopiuj</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="148"/>
        <source>paste</source>
        <translation>wklej</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="157"/>
        <source>Edit curve</source>
        <translation>Edycja krzywej</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="176"/>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="199"/>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.ui" line="234"/>
        <source>set</source>
        <translation>ustaw</translation>
    </message>
    <message>
        <location filename="../../app/curveeditor.cpp" line="15"/>
        <source>Point %1</source>
        <translation>Punkt %1</translation>
    </message>
</context>
<context>
    <name>ProgrammingPage</name>
    <message>
        <location filename="../../app/programmingpage.ui" line="26"/>
        <source>SCENE</source>
        <translation>SCENA</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="31"/>
        <source>PROGRAM</source>
        <translation>PROGRAM</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="52"/>
        <source>Scene:</source>
        <translation>Scena:</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="101"/>
        <source>Fade in time:</source>
        <translation>Czas narastania:</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="144"/>
        <source>Duration time:</source>
        <translation>Czas trwania:</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="206"/>
        <source>copy scene</source>
        <translation>kopiuj scenę</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="219"/>
        <source>paste scene</source>
        <translation>wklej scenę</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="311"/>
        <source>Add</source>
        <translation>Dodaj</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="324"/>
        <source>Del</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="337"/>
        <source>Up</source>
        <translation>W górę</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.ui" line="350"/>
        <source>Down</source>
        <translation>W dół</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="161"/>
        <location filename="../../app/programmingpage.cpp" line="273"/>
        <source>Scene %1</source>
        <translation>Scena %1</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="264"/>
        <source>Maximum</source>
        <translation>Maksimum</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="265"/>
        <source>Maximum scenes reached. You can not add another one</source>
        <translation>Osiągnięto maksymalną liczbę scen. Nie można dodać kolejnej</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="275"/>
        <source>No enabled scenes</source>
        <translation>Brak dostępnych scen</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="276"/>
        <source>There are no available scenes in current configuration</source>
        <translation>W bieżącej konfiguracji nie ma dostępnych scen</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="281"/>
        <source>Add scene</source>
        <translation>Dodaj scenę</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="281"/>
        <source>Add scene to program</source>
        <translation>Dodaj scenę do programu</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="304"/>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <location filename="../../app/programmingpage.cpp" line="305"/>
        <source>There must be at least one scene in program.</source>
        <translation>Program musi zawierać co najmniej jedną scenę.</translation>
    </message>
</context>
</TS>
