<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ApplyToOthersDialog</name>
    <message>
        <source>Apply to other entries</source>
        <translation>Zastosuj do innych pozycji</translation>
    </message>
    <message>
        <source>Copy these parts</source>
        <translation>Kopiuj te części</translation>
    </message>
    <message>
        <source>No-signal action and scene</source>
        <translation>Działanie przy braku sygnału i scena</translation>
    </message>
    <message>
        <source>Fan</source>
        <translation>Wentylator</translation>
    </message>
    <message>
        <source>LCD</source>
        <translation>Wyświetlacz LCD</translation>
    </message>
    <message>
        <source>Art-Net inputs</source>
        <translation>Wejścia Art-Net</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Krzywe</translation>
    </message>
    <message>
        <source>Scenes and program</source>
        <translation>Sceny i program</translation>
    </message>
    <message>
        <source>Patch numbers, names, IP addresses, masks, gateways and passwords are never copied.</source>
        <translation>Numery krosowania, nazwy, adresy IP, maski, bramy i hasła nigdy nie są kopiowane.</translation>
    </message>
    <message>
        <source>To these entries</source>
        <translation>Do tych pozycji</translation>
    </message>
    <message>
        <source>Tick all</source>
        <translation>Zaznacz wszystkie</translation>
    </message>
    <message>
        <source>Tick none</source>
        <translation>Odznacz wszystkie</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Zastosuj</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Copy from %1 to the ticked entries:</source>
        <translation>Kopiuj z %1 do zaznaczonych pozycji:</translation>
    </message>
    <message>
        <source>Selected channels: merge, curve, preheat, limits and double precision</source>
        <translation>Wybrane kanały: tryb łączenia, krzywa, podgrzewanie, ograniczenia i podwójna precyzja</translation>
    </message>
    <message>
        <source>Selected channels (%1): merge, curve, preheat, limits and double precision</source>
        <translation>Wybrane kanały (%1): tryb łączenia, krzywa, podgrzewanie, ograniczenia i podwójna precyzja</translation>
    </message>
    <message>
        <source>%1: nothing changes</source>
        <translation>%1: nic się nie zmienia</translation>
    </message>
    <message>
        <source>Tick the entries that take these parts.</source>
        <translation>Zaznacz pozycje, które mają przejąć te części.</translation>
    </message>
    <message>
        <source>Choose the parts to copy.</source>
        <translation>Wybierz części do skopiowania.</translation>
    </message>
    <message>
        <source>The ticked entries already have these settings.</source>
        <translation>Zaznaczone pozycje mają już te ustawienia.</translation>
    </message>
    <message numerus="yes">
        <source>Applying changes these settings on %n entry:</source>
        <translation>
            <numerusform>Zastosowanie zmieni te ustawienia w %n pozycji:</numerusform>
            <numerusform>Zastosowanie zmieni te ustawienia w %n pozycjach:</numerusform>
            <numerusform>Zastosowanie zmieni te ustawienia w %n pozycjach:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Applying changes these settings on %n entries:</source>
        <translation>
            <numerusform>Zastosowanie zmieni te ustawienia w %n pozycji:</numerusform>
            <numerusform>Zastosowanie zmieni te ustawienia w %n pozycjach:</numerusform>
            <numerusform>Zastosowanie zmieni te ustawienia w %n pozycjach:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PatchSheetOutput</name>
    <message>
        <source>Patch sheet</source>
        <translation>Karta krosowania</translation>
    </message>
    <message>
        <source>The list holds no configuration to put on a patch sheet.</source>
        <translation>Na liście nie ma konfiguracji, którą można umieścić na karcie krosowania.</translation>
    </message>
    <message>
        <source>Export patch sheet</source>
        <translation>Eksportuj kartę krosowania</translation>
    </message>
    <message>
        <source>patch-sheet.pdf</source>
        <translation>karta-krosowania.pdf</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Pliki PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Paper size</source>
        <translation>Rozmiar papieru</translation>
    </message>
    <message>
        <source>Paper size of the patch sheet:</source>
        <translation>Rozmiar papieru karty krosowania:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>The patch sheet could not be written to %1: %2</source>
        <translation>Nie udało się zapisać karty krosowania do %1: %2</translation>
    </message>
    <message>
        <source>Print patch sheet</source>
        <translation>Drukuj kartę krosowania</translation>
    </message>
</context>
<context>
    <name>RigCommands</name>
    <message>
        <source>Rig patch…</source>
        <translation>Krosowanie zestawu…</translation>
    </message>
    <message>
        <source>Print patch sheet…</source>
        <translation>Drukuj kartę krosowania…</translation>
    </message>
    <message>
        <source>Export patch sheet…</source>
        <translation>Eksportuj kartę krosowania…</translation>
    </message>
    <message>
        <source>Apply to other entries</source>
        <translation>Zastosuj do innych pozycji</translation>
    </message>
    <message>
        <source>The list holds no other entry to apply settings to.</source>
        <translation>Na liście nie ma innej pozycji, do której można zastosować ustawienia.</translation>
    </message>
    <message>
        <source>apply from %1</source>
        <translation>ustawienia z %1</translation>
    </message>
</context>
<context>
    <name>RigPatchModel</name>
    <message>
        <source>This address drives channels of two or more dimmers.</source>
        <translation>Ten adres steruje kanałami dwóch lub więcej ściemniaczy.</translation>
    </message>
    <message>
        <source>The patch number lies outside 1..512.</source>
        <translation>Numer krosowania leży poza zakresem 1..512.</translation>
    </message>
    <message>
        <source>No other dimmer of the rig uses this Art-Net universe.</source>
        <translation>Żaden inny ściemniacz zestawu nie używa tego uniwersum Art-Net.</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Wejście</translation>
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
</context>
<context>
    <name>RigPatchWindow</name>
    <message>
        <source>Rig patch</source>
        <translation>Krosowanie zestawu</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>Wejście:</translation>
    </message>
    <message>
        <source>Only problems</source>
        <translation>Tylko problemy</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Eksportuj CSV…</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>Eksportuj PDF…</translation>
    </message>
    <message>
        <source>Double-click a row to open its channel in the editor.</source>
        <translation>Kliknij dwukrotnie wiersz, aby otworzyć jego kanał w edytorze.</translation>
    </message>
    <message>
        <source>The list holds no configuration.</source>
        <translation>Lista nie zawiera żadnej konfiguracji.</translation>
    </message>
    <message>
        <source>All inputs</source>
        <translation>Wszystkie wejścia</translation>
    </message>
    <message>
        <source>Export rig patch as CSV</source>
        <translation>Eksportuj krosowanie zestawu do CSV</translation>
    </message>
    <message>
        <source>rig-patch.csv</source>
        <translation>krosowanie-zestawu.csv</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Pliki CSV (*.csv)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>The rig patch could not be written to %1: %2</source>
        <translation>Nie udało się zapisać krosowania zestawu do %1: %2</translation>
    </message>
</context>
<context>
    <name>ChannelsPage</name>
    <message>
        <source>Copy settings of the selected channels or of the whole entry to other entries of the list</source>
        <translation>Kopiuj ustawienia wybranych kanałów lub całej pozycji do innych pozycji listy</translation>
    </message>
    <message>
        <source>Apply to other entries…</source>
        <translation>Zastosuj do innych pozycji…</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Copy parts of this entry&apos;s settings to other entries of the list</source>
        <translation>Kopiuj części ustawień tej pozycji do innych pozycji listy</translation>
    </message>
    <message>
        <source>Apply to other entries…</source>
        <translation>Zastosuj do innych pozycji…</translation>
    </message>
</context>
</TS>
