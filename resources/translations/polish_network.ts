<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>AddressDialog</name>
    <message>
        <source>Add dimmer by address</source>
        <translation>Dodaj ściemniacz po adresie</translation>
    </message>
    <message>
        <source>IPv4 address of the dimmer, for example 192.168.10.20:</source>
        <translation>Adres IPv4 ściemniacza, na przykład 192.168.10.20:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>One dimmer's address, not a subnet: subnets are searched by Discover (Devices &gt; Network…)</source>
        <translation>Adres jednego ściemniacza, nie podsieć: podsieci przeszukuje Wyszukaj (Urządzenia &gt; Sieć…)</translation>
    </message>
    <message>
        <source>Four numbers 0..255 separated by dots</source>
        <translation>Cztery liczby 0..255 rozdzielone kropkami</translation>
    </message>
</context>
<context>
    <name>DiscoveryScope</name>
    <message>
        <source>Not an IPv4 address: four numbers 0..255 separated by dots, optionally followed by a prefix length (192.168.10.0/24)</source>
        <translation>To nie jest adres IPv4: cztery liczby 0..255 rozdzielone kropkami, opcjonalnie z długością prefiksu (192.168.10.0/24)</translation>
    </message>
    <message>
        <source>Not a prefix length: write the subnet as 192.168.10.0/24</source>
        <translation>To nie jest długość prefiksu: zapisz podsieć jako 192.168.10.0/24</translation>
    </message>
    <message>
        <source>A subnet needs a prefix length from %1 to %2</source>
        <translation>Podsieć wymaga długości prefiksu od %1 do %2</translation>
    </message>
    <message>
        <source>%1 can not be asked: use the address of a dimmer or a subnet</source>
        <translation>Nie można pytać %1: użyj adresu ściemniacza albo podsieci</translation>
    </message>
    <message>
        <source>%1/%2 is no subnet that can be searched</source>
        <translation>%1/%2 nie jest podsiecią, którą można przeszukać</translation>
    </message>
</context>
<context>
    <name>NetworkDialog</name>
    <message>
        <source>Network</source>
        <translation>Sieć</translation>
    </message>
    <message>
        <source>Interfaces</source>
        <translation>Interfejsy</translation>
    </message>
    <message>
        <source>Discover broadcasts on the ticked interfaces of this PC.</source>
        <translation>Wyszukaj rozgłasza zapytanie na zaznaczonych interfejsach tego komputera.</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interfejs</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maska</translation>
    </message>
    <message>
        <source>Extra addresses</source>
        <translation>Dodatkowe adresy</translation>
    </message>
    <message>
        <source>Discover also asks these: the address of one dimmer, or a subnet such as 192.168.10.0/24, whose broadcast address is asked (dimmers behind a router).</source>
        <translation>Wyszukaj pyta także te adresy: adres jednego ściemniacza albo podsieć, np. 192.168.10.0/24, której adres rozgłoszeniowy jest pytany (ściemniacze za routerem).</translation>
    </message>
    <message>
        <source>192.168.10.20 or 192.168.10.0/24</source>
        <translation>192.168.10.20 albo 192.168.10.0/24</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Dodaj</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No broadcast address: Discover can not search this interface. Add the addresses of its dimmers below.</source>
        <translation>Brak adresu rozgłoszeniowego: Wyszukaj nie może przeszukać tego interfejsu. Dodaj poniżej adresy jego ściemniaczy.</translation>
    </message>
    <message>
        <source>Broadcast address %1</source>
        <translation>Adres rozgłoszeniowy %1</translation>
    </message>
    <message>
        <source>The environment variable %1 is set to &quot;%2&quot;. It overrides these choices: Discover asks only the addresses it holds.</source>
        <translation>Zmienna środowiskowa %1 ma wartość „%2”. Ma ona pierwszeństwo przed tymi wyborami: Wyszukaj pyta tylko zawarte w niej adresy.</translation>
    </message>
    <message>
        <source>The address of one dimmer, or a subnet such as 192.168.10.0/24</source>
        <translation>Adres jednego ściemniacza albo podsieć, np. 192.168.10.0/24</translation>
    </message>
</context>
</TS>
