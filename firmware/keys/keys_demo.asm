; The key decoder's demo in assembler: one byte over the UART (38400 baud,
; 8N1) for every event, and the LED on PB5 lit while a key is held.
;   a key pressed:  '0' + its index ('0' for key 0, 'A' for key 17)
;   the key held:   '+'
;   the key let go: '-'
; Build it beside your IR_Keys.inc; README.md gives the commands.

.include "chip.inc"

.equ DEMO_BAUD = 38400
.equ DEMO_UBRR = (F_CPU + 8 * DEMO_BAUD) / (16 * DEMO_BAUD) - 1

; A jump from a vector over the key tables: the ATmega8's rjmp reaches all
; of its flash; the ATmega328P's vectors hold a jmp.
.macro vector_jump
.ifdef ATMEGA8
	rjmp @0
.else
	jmp @0
.endif
.endmacro

.cseg
.org 0
	vector_jump reset
.org ICP1addr
	vector_jump ir_capture_isr
.org OVF1addr
	vector_jump ir_overflow_isr

.org INT_VECTORS_SIZE
.include "ir_decoder.inc"

reset:
	ldi r16, low(RAMEND)
	out SPL, r16
	ldi r16, high(RAMEND)
	out SPH, r16
	sbi DDRB, LED_BIT
	; UBRRH first (on the ATmega8 it shares its address with UCSRC, whose
	; reset value is already 8N1).
	ldi r16, high(DEMO_UBRR)
	sts IO_UBRRH, r16
	ldi r16, low(DEMO_UBRR)
	sts IO_UBRRL, r16
	ldi r16, 1 << BIT_TXEN
	sts IO_UCSRB, r16
	rcall ir_init
	sei
events:
	rcall ir_poll
	cpi r24, IR_PRESSED
	brne not_pressed
	sbi PORTB, LED_BIT
	subi r25, -'0'
	rjmp send
not_pressed:
	ldi r25, '+'
	cpi r24, IR_HELD
	breq send
	cpi r24, IR_RELEASED
	brne events
	cbi PORTB, LED_BIT
	ldi r25, '-'
send:
	lds r16, IO_UCSRA
	sbrs r16, BIT_UDRE
	rjmp send
	sts IO_UDR, r25
	rjmp events
