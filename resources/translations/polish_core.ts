<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ConnectionManager</name>
    <message>
        <source>Searching devices. Please wait.</source>
        <translation>Wyszukiwanie urządzeń. Proszę czekać.</translation>
    </message>
    <message>
        <source>Connecting. Please wait.</source>
        <translation>Łączenie. Proszę czekać.</translation>
    </message>
    <message>
        <source>Can not connect to %1 (%2). Device occupied.</source>
        <translation>Nie można połączyć z %1 (%2). Urządzenie zajęte.</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Ponowne łączenie...</translation>
    </message>
    <message>
        <source>Downloading configuration. Please wait</source>
        <translation>Pobieranie konfiguracji. Proszę czekać</translation>
    </message>
    <message>
        <source>Error while downloading configuration</source>
        <translation>Błąd podczas pobierania konfiguracji</translation>
    </message>
    <message>
        <source>Downloading configurations. Please wait</source>
        <translation>Pobieranie konfiguracji urządzeń. Proszę czekać</translation>
    </message>
    <message>
        <source>%1 of %2 dimmers</source>
        <translation>%1 z %2 ściemniaczy</translation>
    </message>
    <message>
        <source>Error while downloading configuration from device. Abort</source>
        <translation>Błąd podczas pobierania konfiguracji z urządzenia. Przerwano</translation>
    </message>
    <message>
        <source>Sending configuration to %1 [%2]. Please wait</source>
        <translation>Wysyłanie konfiguracji do %1 [%2]. Proszę czekać</translation>
    </message>
    <message>
        <source>Error while sending configuration.</source>
        <translation>Błąd podczas wysyłania konfiguracji.</translation>
    </message>
    <message>
        <source>The dimmer now holds part of the new configuration; send it again.</source>
        <translation>Ściemniacz ma teraz tylko część nowej konfiguracji; wyślij ją ponownie.</translation>
    </message>
    <message>
        <source>Changing device label to %1</source>
        <translation>Zmiana nazwy urządzenia na %1</translation>
    </message>
    <message>
        <source>Error. Description didn&apos;t changed!</source>
        <translation>Błąd. Nazwa nie została zmieniona!</translation>
    </message>
    <message>
        <source>Asking %1. Please wait.</source>
        <translation>Odpytywanie %1. Proszę czekać.</translation>
    </message>
    <message>
        <source>The dimmer did not come back at %1.</source>
        <translation>Ściemniacz nie pojawił się ponownie pod adresem %1.</translation>
    </message>
    <message>
        <source>The connection was closed before the check.</source>
        <translation>Połączenie zostało zamknięte przed sprawdzeniem.</translation>
    </message>
    <message>
        <source>Checking the configuration of %1. Please wait</source>
        <translation>Sprawdzanie konfiguracji %1. Proszę czekać</translation>
    </message>
    <message>
        <source>The configuration could not be read back.</source>
        <translation>Nie można było odczytać konfiguracji z powrotem.</translation>
    </message>
    <message>
        <source>The dimmer is not connected.</source>
        <translation>Ściemniacz nie jest połączony.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>LAST</source>
        <translation>LAST</translation>
    </message>
    <message>
        <source>HIGH</source>
        <translation>HIGH</translation>
    </message>
    <message>
        <source>ALWAYS ON</source>
        <translation>ALWAYS ON</translation>
    </message>
    <message>
        <source>DMX1</source>
        <translation>DMX1</translation>
    </message>
    <message>
        <source>DMX2</source>
        <translation>DMX2</translation>
    </message>
    <message>
        <source>UNIVERSE 1</source>
        <translation>UNIVERSE 1</translation>
    </message>
    <message>
        <source>UNIVERSE 2</source>
        <translation>UNIVERSE 2</translation>
    </message>
    <message>
        <source>UNIVERSE 3</source>
        <translation>UNIVERSE 3</translation>
    </message>
    <message>
        <source>is DMX1/DMX2</source>
        <translation>is DMX1/DMX2</translation>
    </message>
    <message>
        <source>is DMX2/DMX1</source>
        <translation>is DMX2/DMX1</translation>
    </message>
    <message>
        <source>is DMX1/DMX2 CAPTURE</source>
        <translation>is DMX1/DMX2 CAPTURE</translation>
    </message>
    <message>
        <source>is DMX2/DMX1 CAPTURE</source>
        <translation>is DMX2/DMX1 CAPTURE</translation>
    </message>
    <message>
        <source>is DMX1/UNVRS 1</source>
        <translation>is DMX1/UNVRS 1</translation>
    </message>
    <message>
        <source>is DMX1/UNVRS1 CAPT.</source>
        <translation>is DMX1/UNVRS1 CAPT.</translation>
    </message>
    <message>
        <source>is UNVRS 1/DMX1</source>
        <translation>is UNVRS 1/DMX1</translation>
    </message>
    <message>
        <source>is UNVRS 1/DMX1 CAPT.</source>
        <translation>is UNVRS 1/DMX1 CAPT.</translation>
    </message>
    <message>
        <source>%1: %2 is not a whole number</source>
        <translation>%1: %2 nie jest liczbą całkowitą</translation>
    </message>
    <message>
        <source>%1: %2 is out of range %3..%4</source>
        <translation>%1: %2 jest poza zakresem %3..%4</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not an IPv4 address of four numbers 0..255</source>
        <translation>%1: „%2” nie jest adresem IPv4 z czterech liczb 0..255</translation>
    </message>
    <message>
        <source>Empty config file</source>
        <translation>Pusty plik konfiguracji</translation>
    </message>
    <message>
        <source>Missing config section.</source>
        <translation>Brak sekcji konfiguracji.</translation>
    </message>
    <message>
        <source>No dimmer config</source>
        <translation>To nie jest konfiguracja ściemniacza</translation>
    </message>
    <message>
        <source>Different version of config file</source>
        <translation>Inna wersja pliku konfiguracji</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(brak)</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a password of digits 0..%3</source>
        <translation>%1: „%2” nie jest hasłem z cyfr 0..%3</translation>
    </message>
    <message>
        <source>ip: %1 is not a usable device address</source>
        <translation>ip: %1 nie jest użytecznym adresem urządzenia</translation>
    </message>
    <message>
        <source>netmask: %1 is not a valid network mask</source>
        <translation>netmask: %1 nie jest poprawną maską sieci</translation>
    </message>
    <message>
        <source>programscenes: %1 steps, at most %2</source>
        <translation>programscenes: %1 kroków, najwyżej %2</translation>
    </message>
    <message>
        <source>programscenes[%1]: %2 is out of range 0..%3</source>
        <translation>programscenes[%1]: %2 jest poza zakresem 0..%3</translation>
    </message>
</context>
</TS>
