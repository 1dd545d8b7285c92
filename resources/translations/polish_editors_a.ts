<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ChannelsPage</name>
    <message>
        <location filename="../../app/channelspage.ui" line="28"/>
        <source>Selected channels:</source>
        <translation>Wybrane kanały:</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="51"/>
        <source>Patch</source>
        <translation>Krosowanie</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="57"/>
        <source>Source</source>
        <translation>Źródło</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="62"/>
        <source>Address</source>
        <translation>Adres</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="68"/>
        <source>DMX1</source>
        <translation>DMX1</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="86"/>
        <location filename="../../app/channelspage.ui" line="110"/>
        <location filename="../../app/channelspage.ui" line="134"/>
        <location filename="../../app/channelspage.ui" line="158"/>
        <location filename="../../app/channelspage.ui" line="182"/>
        <location filename="../../app/channelspage.ui" line="206"/>
        <source>Number the selected channels consecutively from this address</source>
        <translation>Numeruj wybrane kanały kolejno od tego adresu</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="92"/>
        <source>DMX2</source>
        <translation>DMX2</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="116"/>
        <source>Artnet1</source>
        <translation>Artnet1</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="140"/>
        <source>Artnet2</source>
        <translation>Artnet2</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="164"/>
        <source>Artnet3</source>
        <translation>Artnet3</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="188"/>
        <source>Analog</source>
        <translation>Analog</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="224"/>
        <source>Merge</source>
        <translation>Łączenie</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="236"/>
        <source>Parameters</source>
        <translation>Parametry</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="244"/>
        <source>Curve</source>
        <translation>Krzywa</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>Logarythmic</source>
        <translation>Logarytmiczna</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>Linear</source>
        <translation>Liniowa</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>Exponential</source>
        <translation>Wykładnicza</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>ON/OFF</source>
        <translation>WŁ./WYŁ.</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>Reversed</source>
        <translation>Odwrócona</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>User1</source>
        <translation>Użytkownika 1</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>User2</source>
        <translation>Użytkownika 2</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>User3</source>
        <translation>Użytkownika 3</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>User4</source>
        <translation>Użytkownika 4</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="251"/>
        <source>User5</source>
        <translation>Użytkownika 5</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="256"/>
        <source>Preheat</source>
        <translation>Podgrzewanie</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>OFF</source>
        <translation>WYŁ.</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 1</source>
        <translation>Poziom 1</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 2</source>
        <translation>Poziom 2</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 3</source>
        <translation>Poziom 3</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 4</source>
        <translation>Poziom 4</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 5</source>
        <translation>Poziom 5</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 6</source>
        <translation>Poziom 6</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 7</source>
        <translation>Poziom 7</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 8</source>
        <translation>Poziom 8</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="263"/>
        <source>Level 9</source>
        <translation>Poziom 9</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="268"/>
        <source>Power:</source>
        <translation>Moc:</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="284"/>
        <source>Max current:</source>
        <translation>Maks. prąd:</translation>
    </message>
    <message>
        <location filename="../../app/channelspage.ui" line="300"/>
        <source>Double precision</source>
        <translation>Podwójna precyzja</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <location filename="../../app/settingspage.ui" line="33"/>
        <source>Fan</source>
        <translation>Wentylator</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="45"/>
        <source>Mode</source>
        <translation>Tryb</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="55"/>
        <location filename="../../app/settingspage.ui" line="400"/>
        <source>ON</source>
        <translation>WŁ.</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="55"/>
        <source>HYSTYSTERESIS</source>
        <translation>HISTEREZA</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="55"/>
        <source>PROPORTIONAL</source>
        <translation>PROPORCJONALNY</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="60"/>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="75"/>
        <source>Max</source>
        <translation>Maks</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="220"/>
        <source>LCD display</source>
        <translation>Wyświetlacz LCD</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="232"/>
        <source>Screensaver</source>
        <translation>Wygaszacz ekranu</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="237"/>
        <source>After</source>
        <translation>Po</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="256"/>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="263"/>
        <source>Start screen</source>
        <translation>Ekran startowy</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="93"/>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="105"/>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="112"/>
        <location filename="../../app/settingspage.ui" line="136"/>
        <source>Four numbers 0..255 separated by dots, e.g. 192.168.1.20</source>
        <translation>Cztery liczby 0..255 rozdzielone kropkami, np. 192.168.1.20</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="117"/>
        <source>Mask</source>
        <translation>Maska</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="124"/>
        <source>Network mask, e.g. 255.255.255.0</source>
        <translation>Maska sieci, np. 255.255.255.0</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="129"/>
        <source>Gateway</source>
        <translation>Brama</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="281"/>
        <source>ArtNet</source>
        <translation>ArtNet</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="291"/>
        <source>Subnet</source>
        <translation>Podsieć</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="296"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="301"/>
        <source>Universe A</source>
        <translation>Uniwersum A</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="325"/>
        <location filename="../../app/settingspage.ui" line="353"/>
        <location filename="../../app/settingspage.ui" line="381"/>
        <source>Art-Net universe number</source>
        <translation>Numer uniwersum Art-Net</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="329"/>
        <source>Universe B</source>
        <translation>Uniwersum B</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="357"/>
        <source>Universe C</source>
        <translation>Uniwersum C</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="144"/>
        <source>Passwords</source>
        <translation>Hasła</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="156"/>
        <source>Use passwords</source>
        <translation>Używaj haseł</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="161"/>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="178"/>
        <source>Expert</source>
        <translation>Ekspert</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="195"/>
        <source>User</source>
        <translation>Użytkownik</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="388"/>
        <source>No signal</source>
        <translation>Brak sygnału</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="399"/>
        <source>What the outputs do when every input signal is lost</source>
        <translation>Zachowanie wyjść po utracie wszystkich sygnałów wejściowych</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="400"/>
        <source>OFF</source>
        <translation>WYŁ.</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="400"/>
        <source>SLOW TURN OFF</source>
        <translation>WOLNE WYGASZANIE</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="400"/>
        <source>HOLD</source>
        <translation>PODTRZYMANIE</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="400"/>
        <source>SCENE</source>
        <translation>SCENA</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="400"/>
        <source>PROGRAM</source>
        <translation>PROGRAM</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.ui" line="411"/>
        <source>Scene shown when every input signal is lost</source>
        <translation>Scena odtwarzana po utracie wszystkich sygnałów wejściowych</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.cpp" line="22"/>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.cpp" line="330"/>
        <source>Not a network mask: leading ones then zeros, e.g. 255.255.255.0</source>
        <translation>To nie jest maska sieci: najpierw jedynki, potem zera, np. 255.255.255.0</translation>
    </message>
    <message>
        <location filename="../../app/settingspage.cpp" line="332"/>
        <source>Not an IPv4 address: four numbers 0..255 separated by dots</source>
        <translation>To nie jest adres IPv4: cztery liczby 0..255 rozdzielone kropkami</translation>
    </message>
</context>
</TS>
