; The measuring board: times every mark and space that the IR receiver module
; on ICP1 (PB0, Arduino pin 8) sees and sends each as a 16-bit count of 32 us
; on the UART's TXD (PD1), 38400 baud 8N1, two bytes per duration, high byte
; first; every transmission begins with a restart value. See ir_capture.inc
; for the timing and the FIFO, and the README for building and flashing.
;
; At start the LED flashes three times (about 0.6 s), while the board
; already measures. A watchdog resets the board when its main loop has not
; come round for half a second; timer 0 wakes the loop every 33 ms (16 ms
; at 16 MHz) when nothing else does.

.include "chip.inc"
.include "line_protocol.inc"

.cseg
.org 0
	rjmp reset
.org ICP1addr
	rjmp capture_isr
.org OC1Baddr
	rjmp confirm_isr
.org OVF1addr
	rjmp overflow_isr
.org OVF0addr
	rjmp blink_isr

.org INT_VECTORS_SIZE
.include "ir_capture.inc"

; Registers of blink_isr, which shares ir_capture.inc's scratch registers.
.def blink_phase = r13          ; counts down: the LED is on while it is even
.def blink_ticks = r14          ; timer 0 overflows left in this phase

; Six phases of about 98 ms: on, off, on, off, on, off.
.equ BLINK_PHASES = 6
.equ BLINK_TICKS = 3 * TICKS_PER_COUNT
; A watchdog period of 0.5 s.
.equ WATCHDOG_HALF_SECOND = (1 << WDE) | (1 << WDP2) | (1 << WDP0)

reset:
	cli
	ldi r24, low(RAMEND)
	out SPL, r24
	ldi r24, high(RAMEND)
	out SPH, r24
	rcall watchdog_init
	rcall capture_init
	rcall blink_init
	ldi r24, SLEEP_IDLE
	sts IO_SLEEP, r24
	sei

; Sends the FIFO's bytes as the UART takes them, and sleeps while the FIFO
; is empty: every byte comes from an interrupt, which wakes it.
send_loop:
	wdr
	cli
	movw r24, YL
	cp XL, r24
	cpc XH, r25
	brne send_byte
	sei                             ; sleep runs before any interrupt can
	sleep
	rjmp send_loop
send_byte:
	sei
wait_for_uart:
	lds r24, IO_UCSRA
	sbrs r24, BIT_UDRE
	rjmp wait_for_uart
	ld r24, X+
	andi XH, high(FIFO_SIZE - 1)
	ori XH, high(FIFO_START)
	sts IO_UDR, r24
	rjmp send_loop

; A reset by the watchdog leaves it running with its flag set, and WDE
; cannot be changed while the flag stands: it is cleared first, then the
; period is set within the four cycles that WDCE allows.
watchdog_init:
	wdr
	in r24, MCUSR
	andi r24, ~(1 << WDRF) & 0xFF
	out MCUSR, r24
	ldi r24, (1 << WDCE) | (1 << WDE)
	ldi r25, WATCHDOG_HALF_SECOND
	sts IO_WDTCSR, r24
	sts IO_WDTCSR, r25
	ret

; Timer 0 at F_CPU / 1024 with its overflow interrupt; the LED on for the
; first phase.
blink_init:
	ldi r24, BLINK_PHASES
	mov blink_phase, r24
	ldi r24, BLINK_TICKS
	mov blink_ticks, r24
	sbi PORTB, LED_BIT
	ldi r24, TIMER0_CLK_1024
	sts IO_TCCR0, r24
	lds r24, IO_TIMSK0
	ori r24, 1 << TOIE0
	sts IO_TIMSK0, r24
	ret

; Steps the start-up pattern; after it the LED shows only a dropped
; transmission again. The interrupt goes on, as the main loop's wake-up.
blink_isr:
	in isr_sreg, SREG
	tst blink_phase
	breq blink_done
	dec blink_ticks
	brne blink_done
	ldi d0, BLINK_TICKS
	mov blink_ticks, d0
	dec blink_phase
	breq blink_over
	cbi PORTB, LED_BIT
	sbrs blink_phase, 0
	sbi PORTB, LED_BIT
	rjmp blink_done
blink_over:
	cbi PORTB, LED_BIT
	sbrc state, DROPPING
	sbi PORTB, LED_BIT
blink_done:
	out SREG, isr_sreg
	reti
