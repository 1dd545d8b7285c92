<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>DimmersChannelsListWidget</name>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanał %1</translation>
    </message>
</context>
<context>
    <name>GraphicPreviewView</name>
    <message>
        <source>channel: %1</source>
        <translation>kanał: %1</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Brak danych</translation>
    </message>
    <message>
        <source>OUTPUT SHORTED</source>
        <translation>ZWARCIE WYJŚCIA</translation>
    </message>
    <message>
        <source>TRIAC SHORTED</source>
        <translation>ZWARCIE TRIAKA</translation>
    </message>
    <message>
        <source>OVERLOAD</source>
        <translation>PRZECIĄŻENIE</translation>
    </message>
    <message>
        <source>FUSE MISSING</source>
        <translation>BRAK BEZPIECZNIKA</translation>
    </message>
    <message>
        <source>OPEN CIRCUT</source>
        <translation>OBWÓD OTWARTY</translation>
    </message>
    <message>
        <source>Delete items</source>
        <translation>Usuwanie elementów</translation>
    </message>
    <message>
        <source>Do you want to delete selected items?</source>
        <translation>Czy chcesz usunąć zaznaczone elementy?</translation>
    </message>
    <message>
        <source>Item exists</source>
        <translation>Element istnieje</translation>
    </message>
    <message>
        <source>Item for given IP address and channel number already exists. Overwrite?</source>
        <translation>Element dla podanego adresu IP i numeru kanału już istnieje. Zastąpić?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Otwórz plik</translation>
    </message>
    <message>
        <source>/layout.lay707</source>
        <translation>/uklad.lay707</translation>
    </message>
    <message>
        <source>The layout could not be saved to %1: %2.</source>
        <translation>Nie udało się zapisać układu do %1: %2.</translation>
    </message>
    <message>
        <source>There was an error while opening file.</source>
        <translation>Wystąpił błąd podczas otwierania pliku.</translation>
    </message>
    <message>
        <source>The layout file is too large to be a layout.</source>
        <translation>Plik jest zbyt duży, aby był plikiem układu.</translation>
    </message>
    <message>
        <source>The layout file has an invalid background rectangle.</source>
        <translation>Plik układu zawiera nieprawidłowy prostokąt tła.</translation>
    </message>
    <message>
        <source>The layout file has too many channels (%1).</source>
        <translation>Plik układu zawiera zbyt wiele kanałów (%1).</translation>
    </message>
    <message>
        <source>The layout file has an invalid channel entry (number %1).</source>
        <translation>Plik układu zawiera nieprawidłowy wpis kanału (numer %1).</translation>
    </message>
    <message>
        <source>The background picture is too large (%1 x %2 pixels).</source>
        <translation>Obraz tła jest zbyt duży (%1 x %2 pikseli).</translation>
    </message>
</context>
<context>
    <name>GraphicPreviewWidget</name>
    <message>
        <source>Sliders</source>
        <translation>Suwaki</translation>
    </message>
    <message>
        <source>Graphic view</source>
        <translation>Widok graficzny</translation>
    </message>
    <message>
        <source>Open layout</source>
        <translation>Otwórz układ</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Zapisz układ</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Tło</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Blokada</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Pełny ekran</translation>
    </message>
    <message>
        <source>Open background image</source>
        <translation>Otwórz obraz tła</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
</context>
</TS>
