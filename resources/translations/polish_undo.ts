<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ConfigHistory</name>
    <message>
        <source>edit</source>
        <translation>edycja</translation>
    </message>
    <message>
        <source>revert to last saved or downloaded</source>
        <translation>przywrócenie ostatnio zapisanej lub pobranej</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Cofnij</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Cofnij: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Ponów: %1</translation>
    </message>
</context>
<context>
    <name>ChannelsPage</name>
    <message>
        <source>patch</source>
        <translation>krosowanie</translation>
    </message>
    <message>
        <source>series fill</source>
        <translation>wypełnienie serii</translation>
    </message>
    <message>
        <source>merge mode</source>
        <translation>tryb łączenia</translation>
    </message>
    <message>
        <source>channel curve</source>
        <translation>krzywa kanału</translation>
    </message>
    <message>
        <source>preheat</source>
        <translation>podgrzewanie</translation>
    </message>
    <message>
        <source>power limit</source>
        <translation>ograniczenie mocy</translation>
    </message>
    <message>
        <source>maximum current</source>
        <translation>prąd maksymalny</translation>
    </message>
    <message>
        <source>double precision</source>
        <translation>podwójna precyzja</translation>
    </message>
</context>
<context>
    <name>ProgrammingPage</name>
    <message>
        <source>paste scene</source>
        <comment>undo step</comment>
        <translation>wklejenie sceny</translation>
    </message>
    <message>
        <source>fade in time</source>
        <translation>czas narastania</translation>
    </message>
    <message>
        <source>duration time</source>
        <translation>czas trwania</translation>
    </message>
    <message>
        <source>scene level</source>
        <translation>poziom w scenie</translation>
    </message>
    <message>
        <source>add program step</source>
        <translation>dodanie kroku programu</translation>
    </message>
    <message>
        <source>delete program step</source>
        <translation>usunięcie kroku programu</translation>
    </message>
    <message>
        <source>move program step</source>
        <translation>przesunięcie kroku programu</translation>
    </message>
</context>
<context>
    <name>CurveEditor</name>
    <message>
        <source>set curve point</source>
        <translation>ustawienie punktu krzywej</translation>
    </message>
    <message>
        <source>paste curve</source>
        <translation>wklejenie krzywej</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>fan maximum</source>
        <translation>maksimum wentylatora</translation>
    </message>
    <message>
        <source>fan minimum</source>
        <translation>minimum wentylatora</translation>
    </message>
    <message>
        <source>fan mode</source>
        <translation>tryb wentylatora</translation>
    </message>
    <message>
        <source>screensaver</source>
        <translation>wygaszacz ekranu</translation>
    </message>
    <message>
        <source>screensaver time</source>
        <translation>czas wygaszacza</translation>
    </message>
    <message>
        <source>start screen</source>
        <translation>ekran startowy</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>adres IP</translation>
    </message>
    <message>
        <source>mask</source>
        <translation>maska</translation>
    </message>
    <message>
        <source>gateway</source>
        <translation>brama</translation>
    </message>
    <message>
        <source>Art-Net universe</source>
        <translation>uniwersum Art-Net</translation>
    </message>
    <message>
        <source>use passwords</source>
        <translation>używanie haseł</translation>
    </message>
    <message>
        <source>administrator password</source>
        <translation>hasło administratora</translation>
    </message>
    <message>
        <source>expert password</source>
        <translation>hasło eksperta</translation>
    </message>
    <message>
        <source>user password</source>
        <translation>hasło użytkownika</translation>
    </message>
    <message>
        <source>no signal action</source>
        <translation>reakcja na brak sygnału</translation>
    </message>
    <message>
        <source>no signal scene</source>
        <translation>scena przy braku sygnału</translation>
    </message>
</context>
</TS>
