<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>PatchSheet</name>
    <message>
        <source>Patch sheets</source>
        <translation>Karty krosowania</translation>
    </message>
    <message>
        <source>Rig patch</source>
        <translation>Krosowanie zestawu</translation>
    </message>
    <message numerus="yes">
        <source>%n dimmer(s)</source>
        <translation>
            <numerusform>%n ściemniacz</numerusform>
            <numerusform>%n ściemniacze</numerusform>
            <numerusform>%n ściemniaczy</numerusform>
        </translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Dimmer</source>
        <translation>Ściemniacz</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanał</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(brak)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maska</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Brama</translation>
    </message>
    <message>
        <source>Reached at</source>
        <translation>Osiągalny pod adresem</translation>
    </message>
    <message>
        <source>Universe A</source>
        <translation>Uniwersum A</translation>
    </message>
    <message>
        <source>Universe B</source>
        <translation>Uniwersum B</translation>
    </message>
    <message>
        <source>Universe C</source>
        <translation>Uniwersum C</translation>
    </message>
    <message>
        <source>Art-Net %1 (subnet %2, port %3)</source>
        <translation>Art-Net %1 (podsieć %2, port %3)</translation>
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
        <source>%1, scene %2</source>
        <translation>%1, scena %2</translation>
    </message>
    <message>
        <source>No signal</source>
        <translation>Brak sygnału</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analogowe</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Łączenie</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Krzywa</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>Podgrzew.</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Moc</translation>
    </message>
    <message>
        <source>Max current</source>
        <translation>Maks. prąd</translation>
    </message>
    <message>
        <source>Double precision</source>
        <translation>Podwójna precyzja</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanały</translation>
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
        <source>Level %1</source>
        <translation>Poziom %1</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1 A</source>
        <translation>%1 A</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>tak</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>Grey: a patch number the channel&apos;s merge mode does not read. Red: doubled or out of range, or a universe no other dimmer reads.</source>
        <translation>Szare: numer krosowania, którego tryb łączenia kanału nie odczytuje. Czerwone: adres zdublowany lub poza zakresem albo uniwersum, którego nie odczytuje żaden inny ściemniacz.</translation>
    </message>
    <message>
        <source>The PDF could not be written.</source>
        <translation>Nie udało się zapisać pliku PDF.</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Strona %1 z %2</translation>
    </message>
</context>
<context>
    <name>RigPatch</name>
    <message numerus="yes">
        <source>%n address used</source>
        <translation>
            <numerusform>%n adres użyty</numerusform>
            <numerusform>%n adresy użyte</numerusform>
            <numerusform>%n adresów użytych</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n addresses used</source>
        <translation>
            <numerusform>%n adres użyty</numerusform>
            <numerusform>%n adresy użyte</numerusform>
            <numerusform>%n adresów użytych</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doubled</source>
        <translation>
            <numerusform>%n zdublowany</numerusform>
            <numerusform>%n zdublowane</numerusform>
            <numerusform>%n zdublowanych</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channel out of range</source>
        <translation>
            <numerusform>%n kanał poza zakresem</numerusform>
            <numerusform>%n kanały poza zakresem</numerusform>
            <numerusform>%n kanałów poza zakresem</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channels out of range</source>
        <translation>
            <numerusform>%n kanał poza zakresem</numerusform>
            <numerusform>%n kanały poza zakresem</numerusform>
            <numerusform>%n kanałów poza zakresem</numerusform>
        </translation>
    </message>
    <message>
        <source>lonely universe</source>
        <translation>uniwersum tylko jednego ściemniacza</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>doubled</source>
        <translation>zdublowany</translation>
    </message>
    <message>
        <source>out of range</source>
        <translation>poza zakresem</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analogowe</translation>
    </message>
</context>
</TS>
