<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>CompareDialog</name>
    <message>
        <source>Compare before sending</source>
        <translation>Porównanie przed wysłaniem</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Wyślij</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Dimmer address: %1
Configuration IP: %2, mask %3</source>
        <translation>Adres ściemniacza: %1
IP konfiguracji: %2, maska %3</translation>
    </message>
    <message>
        <source>%1 takes the IP %2, mask %3</source>
        <translation>%1 otrzyma IP %2, maskę %3</translation>
    </message>
    <message>
        <source>%1: already holds this configuration</source>
        <translation>%1: ma już tę konfigurację</translation>
    </message>
    <message>
        <source>Device IP and config&apos;s IP are different.</source>
        <translation>Adres IP urządzenia i adres IP konfiguracji są różne.</translation>
    </message>
    <message>
        <source>The dimmer already holds this configuration.</source>
        <translation>Ściemniacz ma już tę konfigurację.</translation>
    </message>
    <message>
        <source>The dimmers already hold these configurations.</source>
        <translation>Ściemniacze mają już te konfiguracje.</translation>
    </message>
    <message>
        <source>Sending changes these settings on the dimmer:</source>
        <translation>Wysłanie zmieni te ustawienia ściemniacza:</translation>
    </message>
    <message numerus="yes">
        <source>Sending changes these settings on %n dimmer(s):</source>
        <translation>
            <numerusform>Wysłanie zmieni te ustawienia %n ściemniacza:</numerusform>
            <numerusform>Wysłanie zmieni te ustawienia %n ściemniaczy:</numerusform>
            <numerusform>Wysłanie zmieni te ustawienia %n ściemniaczy:</numerusform>
        </translation>
    </message>
    <message>
        <source>Not sent:</source>
        <translation>Nie wysłano:</translation>
    </message>
</context>
<context>
    <name>ConfigFolder</name>
    <message>
        <source>Save all configurations</source>
        <translation>Zapisz wszystkie konfiguracje</translation>
    </message>
    <message>
        <source>There are no configurations to save.</source>
        <translation>Nie ma konfiguracji do zapisania.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of these configurations already exist in %1.</source>
        <translation>
            <numerusform>%n plik tych konfiguracji już istnieje w %1.</numerusform>
            <numerusform>%n pliki tych konfiguracji już istnieją w %1.</numerusform>
            <numerusform>%n plików tych konfiguracji już istnieje w %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>Zastąp je</translation>
    </message>
    <message>
        <source>Keep them, save beside</source>
        <translation>Zachowaj je, zapisz obok</translation>
    </message>
    <message numerus="yes">
        <source>%n configuration(s) saved in %1.</source>
        <translation>
            <numerusform>Zapisano %n konfigurację w %1.</numerusform>
            <numerusform>Zapisano %n konfiguracje w %1.</numerusform>
            <numerusform>Zapisano %n konfiguracji w %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: the file cannot be opened</source>
        <translation>%1: nie można otworzyć pliku</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be opened.</source>
        <translation>
            <numerusform>Nie można było otworzyć %n pliku.</numerusform>
            <numerusform>Nie można było otworzyć %n plików.</numerusform>
            <numerusform>Nie można było otworzyć %n plików.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n configuration(s) opened.</source>
        <translation>
            <numerusform>Otwarto %n konfigurację.</numerusform>
            <numerusform>Otwarto %n konfiguracje.</numerusform>
            <numerusform>Otwarto %n konfiguracji.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no .cfg707 file in %1.</source>
        <translation>W %1 nie ma pliku .cfg707.</translation>
    </message>
</context>
<context>
    <name>SendFlow</name>
    <message>
        <source>Send all changed configurations</source>
        <translation>Wyślij wszystkie zmienione konfiguracje</translation>
    </message>
    <message>
        <source>%1: a send to this dimmer is still running; wait until it is over.</source>
        <translation>%1: wysyłanie do tego ściemniacza jeszcze trwa; poczekaj, aż się zakończy.</translation>
    </message>
    <message>
        <source>Send configuration</source>
        <translation>Wyślij konfigurację</translation>
    </message>
    <message>
        <source>Nothing was sent.</source>
        <translation>Nic nie zostało wysłane.</translation>
    </message>
    <message>
        <source>Not sent:</source>
        <translation>Nie wysłano:</translation>
    </message>
    <message>
        <source>its configuration could not be read</source>
        <translation>nie można było odczytać jego konfiguracji</translation>
    </message>
    <message>
        <source>%1: the entry was closed meanwhile</source>
        <translation>%1: pozycja została w międzyczasie zamknięta</translation>
    </message>
    <message>
        <source>the entry changed while the comparison was open; send it again</source>
        <translation>pozycja zmieniła się, gdy porównanie było otwarte; wyślij ją ponownie</translation>
    </message>
    <message>
        <source>sending stopped at %1</source>
        <translation>wysyłanie przerwane na: %1</translation>
    </message>
    <message>
        <source>%1: configuration sent and checked.</source>
        <translation>%1: konfiguracja wysłana i sprawdzona.</translation>
    </message>
    <message>
        <source>Check after sending</source>
        <translation>Sprawdzenie po wysłaniu</translation>
    </message>
    <message>
        <source>%1 does not hold everything that was sent (sent → read back):
%2

Send the configuration again.</source>
        <translation>%1 nie ma wszystkiego, co zostało wysłane (wysłano → odczytano):
%2

Wyślij konfigurację ponownie.</translation>
    </message>
    <message>
        <source>The configuration sent to %1 could not be checked: %2</source>
        <translation>Nie można było sprawdzić konfiguracji wysłanej do %1: %2</translation>
    </message>
    <message>
        <source>%1: sent and checked.</source>
        <translation>%1: wysłano i sprawdzono.</translation>
    </message>
    <message>
        <source>%1: does not hold everything that was sent (sent → read back); send it again:</source>
        <translation>%1: nie ma wszystkiego, co zostało wysłane (wysłano → odczytano); wyślij ponownie:</translation>
    </message>
    <message>
        <source>%1: sent, but not checked: %2</source>
        <translation>%1: wysłano, ale nie sprawdzono: %2</translation>
    </message>
    <message>
        <source>%1: not sent whole: %2</source>
        <translation>%1: nie wysłano w całości: %2</translation>
    </message>
    <message>
        <source>no result came</source>
        <translation>nie nadszedł żaden wynik</translation>
    </message>
    <message>
        <source>Configurations sent and checked: %1 of %2.</source>
        <translation>Konfiguracje wysłane i sprawdzone: %1 z %2.</translation>
    </message>
</context>
</TS>
