/* The key decoder's demo in C: one byte over the UART (38400 baud, 8N1) for
 * every event, and the LED on PB5 lit while a key is held.
 *   a key pressed:  '0' + its index ('0' for key 0, 'A' for key 17)
 *   the key held:   '+'
 *   the key let go: '-'
 * Build it beside your ir_keys.h; README.md gives the commands. */
#include <avr/interrupt.h>
#include <avr/io.h>

#include "ir_decoder.h"

#define BAUD 38400
#include <util/setbaud.h>

/* The ATmega8 has one UART, named without the 0. */
#ifndef UDR0
#define UBRR0H UBRRH
#define UBRR0L UBRRL
#define UCSR0A UCSRA
#define UCSR0B UCSRB
#define U2X0 U2X
#define TXEN0 TXEN
#define UDRE0 UDRE
#define UDR0 UDR
#endif

#define LED_BIT PB5

static void uart_init(void) {
  UBRR0H = UBRRH_VALUE;
  UBRR0L = UBRRL_VALUE;
#if USE_2X
  UCSR0A |= 1 << U2X0;
#endif
  UCSR0B = 1 << TXEN0;
}

static void uart_send(uint8_t byte) {
  while (!(UCSR0A & (1 << UDRE0))) {
  }
  UDR0 = byte;
}

int main(void) {
  DDRB |= 1 << LED_BIT;
  uart_init();
  ir_decoder_init();
  sei();
  for (;;) {
    const ir_event event = ir_decoder_poll();
    if (event.kind == IR_PRESSED) {
      PORTB |= 1 << LED_BIT;
      uart_send('0' + event.key);
    } else if (event.kind == IR_HELD) {
      uart_send('+');
    } else if (event.kind == IR_RELEASED) {
      PORTB &= ~(1 << LED_BIT);
      uart_send('-');
    }
  }
}
