<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ShowEventModel</name>
    <message>
        <source>active</source>
        <translation>trwa</translation>
    </message>
    <message>
        <source>for %1</source>
        <translation>już %1</translation>
    </message>
    <message>
        <source>Still active: raised and not cleared yet</source>
        <translation>Wciąż aktywny: wystąpił i jeszcze nie ustąpił</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Czas</translation>
    </message>
    <message>
        <source>Dimmer</source>
        <translation>Ściemniacz</translation>
    </message>
    <message>
        <source>What</source>
        <translation>Co</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Gdzie</translation>
    </message>
    <message>
        <source>Raised/cleared</source>
        <translation>Początek/koniec</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Czas trwania</translation>
    </message>
    <message>
        <source>Overload</source>
        <translation>Przeciążenie</translation>
    </message>
    <message>
        <source>Output shorted</source>
        <translation>Zwarcie wyjścia</translation>
    </message>
    <message>
        <source>Fuse missing</source>
        <translation>Brak bezpiecznika</translation>
    </message>
    <message>
        <source>Open circuit</source>
        <translation>Przerwa w obwodzie</translation>
    </message>
    <message>
        <source>Triac shorted</source>
        <translation>Zwarcie triaka</translation>
    </message>
    <message>
        <source>Temperature warning</source>
        <translation>Ostrzeżenie o temperaturze</translation>
    </message>
    <message>
        <source>Phase loss</source>
        <translation>Zanik fazy</translation>
    </message>
    <message>
        <source>Module not responding</source>
        <translation>Moduł nie odpowiada</translation>
    </message>
    <message>
        <source>Phase error</source>
        <translation>Błąd fazy</translation>
    </message>
    <message>
        <source>Thermistor missing</source>
        <translation>Brak termistora</translation>
    </message>
    <message>
        <source>Thermistor shorted</source>
        <translation>Zwarcie termistora</translation>
    </message>
    <message>
        <source>Signal lost</source>
        <translation>Utrata sygnału</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Utrata połączenia</translation>
    </message>
    <message>
        <source>Log-in refused</source>
        <translation>Odmowa logowania</translation>
    </message>
    <message>
        <source>Configuration sent</source>
        <translation>Konfiguracja wysłana</translation>
    </message>
    <message>
        <source>Configuration checked</source>
        <translation>Konfiguracja sprawdzona</translation>
    </message>
    <message>
        <source>Configuration check failed</source>
        <translation>Błąd sprawdzenia konfiguracji</translation>
    </message>
    <message>
        <source>Errors cleared</source>
        <translation>Błędy skasowane</translation>
    </message>
    <message>
        <source>channel %1</source>
        <translation>kanał %1</translation>
    </message>
    <message>
        <source>phase L%1</source>
        <translation>faza L%1</translation>
    </message>
    <message>
        <source>module %1</source>
        <translation>moduł %1</translation>
    </message>
    <message>
        <source>sensor %1</source>
        <translation>czujnik %1</translation>
    </message>
    <message>
        <source>raised</source>
        <translation>początek</translation>
    </message>
    <message>
        <source>cleared</source>
        <translation>koniec</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 godz. %2 min</translation>
    </message>
</context>
<context>
    <name>ShowLog</name>
    <message>
        <source>Show log unavailable: %1</source>
        <translation>Dziennik pokazu niedostępny: %1</translation>
    </message>
</context>
<context>
    <name>ShowLogTab</name>
    <message>
        <source>Span:</source>
        <translation>Zakres:</translation>
    </message>
    <message>
        <source>Which events and measurements to show</source>
        <translation>Które zdarzenia i pomiary pokazać</translation>
    </message>
    <message>
        <source>This show</source>
        <translation>Ten pokaz</translation>
    </message>
    <message>
        <source>Last hour</source>
        <translation>Ostatnia godzina</translation>
    </message>
    <message>
        <source>Last 24 hours</source>
        <translation>Ostatnie 24 godziny</translation>
    </message>
    <message>
        <source>From – to</source>
        <translation>Od – do</translation>
    </message>
    <message>
        <source>Everything stored</source>
        <translation>Wszystko zapisane</translation>
    </message>
    <message>
        <source>From (local time)</source>
        <translation>Od (czas lokalny)</translation>
    </message>
    <message>
        <source>Until (local time)</source>
        <translation>Do (czas lokalny)</translation>
    </message>
    <message>
        <source>Dimmer:</source>
        <translation>Ściemniacz:</translation>
    </message>
    <message>
        <source>All dimmers</source>
        <translation>Wszystkie ściemniacze</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Rodzaj:</translation>
    </message>
    <message>
        <source>All kinds</source>
        <translation>Wszystkie rodzaje</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Błędy</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Ostrzeżenia</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Połączenie</translation>
    </message>
    <message>
        <source>Sends</source>
        <translation>Wysyłanie</translation>
    </message>
    <message>
        <source>Still active</source>
        <translation>Wciąż aktywne</translation>
    </message>
    <message>
        <source>Only the alarms that are raised and not cleared yet</source>
        <translation>Tylko alarmy, które wystąpiły i jeszcze nie ustąpiły</translation>
    </message>
    <message>
        <source>No unacknowledged errors</source>
        <translation>Brak niepotwierdzonych błędów</translation>
    </message>
    <message>
        <source>Acknowledge all</source>
        <translation>Potwierdź wszystkie</translation>
    </message>
    <message>
        <source>Marks every error so far as seen; the count on the tab goes back to none</source>
        <translation>Oznacza wszystkie dotychczasowe błędy jako zauważone; licznik na karcie wraca do zera</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Eksportuj…</translation>
    </message>
    <message>
        <source>Writes the filtered events, or the measurements of the span, to a CSV file</source>
        <translation>Zapisuje przefiltrowane zdarzenia albo pomiary z zakresu do pliku CSV</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Zdarzenia</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Trendy</translation>
    </message>
    <message>
        <source>Events…</source>
        <translation>Zdarzenia…</translation>
    </message>
    <message>
        <source>The events the table shows, oldest first</source>
        <translation>Zdarzenia widoczne w tabeli, od najstarszego</translation>
    </message>
    <message>
        <source>Measurements…</source>
        <translation>Pomiary…</translation>
    </message>
    <message>
        <source>Every measurement of the span, of the chosen dimmer or of all</source>
        <translation>Wszystkie pomiary z zakresu, wybranego ściemniacza albo wszystkich</translation>
    </message>
    <message>
        <source>Show log (%1)</source>
        <translation>Dziennik pokazu (%1)</translation>
    </message>
    <message>
        <source>Show log</source>
        <translation>Dziennik pokazu</translation>
    </message>
    <message>
        <source>Nothing recorded yet</source>
        <translation>Jeszcze nic nie zapisano</translation>
    </message>
    <message numerus="yes">
        <source>%n event(s)</source>
        <translation>
            <numerusform>%n zdarzenie</numerusform>
            <numerusform>%n zdarzenia</numerusform>
            <numerusform>%n zdarzeń</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n still active</source>
        <translation>
            <numerusform>%n wciąż aktywne</numerusform>
            <numerusform>%n wciąż aktywne</numerusform>
            <numerusform>%n wciąż aktywnych</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unacknowledged error(s)</source>
        <translation>
            <numerusform>%n niepotwierdzony błąd</numerusform>
            <numerusform>%n niepotwierdzone błędy</numerusform>
            <numerusform>%n niepotwierdzonych błędów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>i %n kolejny</numerusform>
            <numerusform>i %n kolejne</numerusform>
            <numerusform>i %n kolejnych</numerusform>
        </translation>
    </message>
    <message>
        <source>Dimmer error</source>
        <translation>Błąd ściemniacza</translation>
    </message>
    <message>
        <source>The show log is not being recorded: %1</source>
        <translation>Dziennik pokazu nie jest zapisywany: %1</translation>
    </message>
    <message>
        <source>Export measurements</source>
        <translation>Eksport pomiarów</translation>
    </message>
    <message>
        <source>Export events</source>
        <translation>Eksport zdarzeń</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Pliki CSV (*.csv)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Eksport</translation>
    </message>
    <message>
        <source>Could not write %1:
%2</source>
        <translation>Nie można zapisać %1:
%2</translation>
    </message>
    <message numerus="yes">
        <source>%n event(s) exported to %1</source>
        <translation>
            <numerusform>Wyeksportowano %n zdarzenie do %1</numerusform>
            <numerusform>Wyeksportowano %n zdarzenia do %1</numerusform>
            <numerusform>Wyeksportowano %n zdarzeń do %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n measurement(s) exported to %1</source>
        <translation>
            <numerusform>Wyeksportowano %n pomiar do %1</numerusform>
            <numerusform>Wyeksportowano %n pomiary do %1</numerusform>
            <numerusform>Wyeksportowano %n pomiarów do %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrendView</name>
    <message>
        <source>Choose a dimmer above to plot its voltages, current, frequency and temperatures.</source>
        <translation>Wybierz powyżej ściemniacz, aby zobaczyć wykresy jego napięć, prądu, częstotliwości i temperatur.</translation>
    </message>
    <message>
        <source>Drag: zoom · right click: whole span · middle button: pan · wheel: stretch time</source>
        <translation>Przeciągnij: powiększenie · prawy przycisk: cały zakres · środkowy przycisk: przesuwanie · kółko: skala czasu</translation>
    </message>
    <message>
        <source>Phase voltages</source>
        <translation>Napięcia faz</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Prąd</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Częstotliwość</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Temperatures</source>
        <translation>Temperatury</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>L%1</source>
        <translation>L%1</translation>
    </message>
    <message>
        <source>Sensor %1</source>
        <translation>Czujnik %1</translation>
    </message>
    <message>
        <source>No measurements of %1 in this span.</source>
        <translation>Brak pomiarów ściemniacza %1 w tym zakresie.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n sample(s)</source>
        <translation>
            <numerusform>%1: %n próbka</numerusform>
            <numerusform>%1: %n próbki</numerusform>
            <numerusform>%1: %n próbek</numerusform>
        </translation>
    </message>
</context>
</TS>
