<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ConfigComparison</name>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1 (subnet %2, port %3)</source>
        <translation>%1 (podsieć %2, port %3)</translation>
    </message>
    <message>
        <source>%1 A</source>
        <translation>%1 A</translation>
    </message>
    <message>
        <source>%1 address</source>
        <translation>adres %1</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 … %2</source>
        <translation>%1 … %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>page, place</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1: %2 %3 → %4</source>
        <translation>%1: %2 %3 → %4</translation>
    </message>
    <message>
        <source>%1: %2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(brak)</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Urządzenia</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanały</translation>
    </message>
    <message>
        <source>Programming</source>
        <translation>Programowanie</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>DMX limit</source>
        <translation>limit DMX</translation>
    </message>
    <message>
        <source>Logarithmic</source>
        <translation>Logarytmiczna</translation>
    </message>
    <message>
        <source>Logarythmic</source>
        <translation>Logarytmiczna</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Liniowa</translation>
    </message>
    <message>
        <source>Exponential</source>
        <translation>Wykładnicza</translation>
    </message>
    <message>
        <source>ON - OFF</source>
        <translation>WŁ. - WYŁ.</translation>
    </message>
    <message>
        <source>ON/OFF</source>
        <translation>WŁ./WYŁ.</translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation>Odwrócona</translation>
    </message>
    <message>
        <source>User1</source>
        <translation>Użytkownika 1</translation>
    </message>
    <message>
        <source>User2</source>
        <translation>Użytkownika 2</translation>
    </message>
    <message>
        <source>User3</source>
        <translation>Użytkownika 3</translation>
    </message>
    <message>
        <source>User4</source>
        <translation>Użytkownika 4</translation>
    </message>
    <message>
        <source>User5</source>
        <translation>Użytkownika 5</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>WŁ.</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>WYŁ.</translation>
    </message>
    <message>
        <source>HYSTYSTERESIS</source>
        <translation>HISTEREZA</translation>
    </message>
    <message>
        <source>PROPORTIONAL</source>
        <translation>PROPORCJONALNY</translation>
    </message>
    <message>
        <source>SLOW TURN OFF</source>
        <translation>WOLNE WYGASZANIE</translation>
    </message>
    <message>
        <source>HOLD</source>
        <translation>PODTRZYMANIE</translation>
    </message>
    <message>
        <source>SCENE</source>
        <translation>SCENA</translation>
    </message>
    <message>
        <source>PROGRAM</source>
        <translation>PROGRAM</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Level %1</source>
        <translation>Poziom %1</translation>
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
        <source>use passwords</source>
        <translation>używaj haseł</translation>
    </message>
    <message>
        <source>channel %1</source>
        <translation>kanał %1</translation>
    </message>
    <message>
        <source>channels %1–%2</source>
        <translation>kanały %1–%2</translation>
    </message>
    <message>
        <source>curve</source>
        <translation>krzywa</translation>
    </message>
    <message>
        <source>curve %1</source>
        <translation>krzywa %1</translation>
    </message>
    <message>
        <source>double precision</source>
        <translation>podwójna precyzja</translation>
    </message>
    <message>
        <source>duration</source>
        <translation>czas trwania</translation>
    </message>
    <message>
        <source>fade time</source>
        <translation>czas narastania</translation>
    </message>
    <message>
        <source>fan max</source>
        <translation>wentylator maks</translation>
    </message>
    <message>
        <source>fan min</source>
        <translation>wentylator min</translation>
    </message>
    <message>
        <source>fan mode</source>
        <translation>tryb wentylatora</translation>
    </message>
    <message>
        <source>gateway</source>
        <translation>brama</translation>
    </message>
    <message>
        <source>mask</source>
        <translation>maska</translation>
    </message>
    <message>
        <source>general settings</source>
        <translation>ustawienia ogólne</translation>
    </message>
    <message>
        <source>input %1</source>
        <translation>wejście %1</translation>
    </message>
    <message>
        <source>inputs %1–%2</source>
        <translation>wejścia %1–%2</translation>
    </message>
    <message>
        <source>max current</source>
        <translation>maks. prąd</translation>
    </message>
    <message>
        <source>merge</source>
        <translation>łączenie</translation>
    </message>
    <message>
        <source>name</source>
        <translation>nazwa</translation>
    </message>
    <message>
        <source>no signal action</source>
        <translation>brak sygnału</translation>
    </message>
    <message>
        <source>no signal scene</source>
        <translation>scena przy braku sygnału</translation>
    </message>
    <message>
        <source>off</source>
        <translation>wył.</translation>
    </message>
    <message>
        <source>on</source>
        <translation>wł.</translation>
    </message>
    <message>
        <source>output</source>
        <translation>wyjście</translation>
    </message>
    <message>
        <source>point %1</source>
        <translation>punkt %1</translation>
    </message>
    <message>
        <source>points %1–%2</source>
        <translation>punkty %1–%2</translation>
    </message>
    <message>
        <source>power</source>
        <translation>moc</translation>
    </message>
    <message>
        <source>preheat</source>
        <translation>podgrzewanie</translation>
    </message>
    <message>
        <source>program</source>
        <translation>program</translation>
    </message>
    <message>
        <source>program step %1</source>
        <translation>krok programu %1</translation>
    </message>
    <message>
        <source>program steps %1–%2</source>
        <translation>kroki programu %1–%2</translation>
    </message>
    <message>
        <source>scene %1</source>
        <translation>scena %1</translation>
    </message>
    <message>
        <source>scenes %1–%2</source>
        <translation>sceny %1–%2</translation>
    </message>
    <message>
        <source>scene block %1 (scenes %2–%3)</source>
        <translation>blok scen %1 (sceny %2–%3)</translation>
    </message>
    <message>
        <source>screensaver</source>
        <translation>wygaszacz ekranu</translation>
    </message>
    <message>
        <source>screensaver after</source>
        <translation>wygaszacz ekranu po</translation>
    </message>
    <message>
        <source>start screen</source>
        <translation>ekran startowy</translation>
    </message>
    <message>
        <source>steps</source>
        <translation>kroki</translation>
    </message>
    <message>
        <source>universe A</source>
        <translation>uniwersum A</translation>
    </message>
    <message>
        <source>universe B</source>
        <translation>uniwersum B</translation>
    </message>
    <message>
        <source>universe C</source>
        <translation>uniwersum C</translation>
    </message>
</context>
</TS>
